// HXNotices — the notices the user is to read (server notices, a lost
// connection, a refused login, the shell's own word on a file it set aside),
// in bounded memory whatever arrives.
//
// Any thread hands a notice in with Post; the display thread shows it. A
// notice that arrives while one is shown joins that box (HXMessageBox pages:
// the newest shows, with the count of the others), so one "OK" dismisses
// them all and runs every close action they brought, each once. Between the
// threads at most kMaxPending wait; beyond that the oldest are let go and
// counted, and the box's count includes them. A flood therefore costs one
// box, one job on the display queue at a time, and at most a hundred texts.
#pragma once

#include <cstdint>
#include <string>

class GLWindow;
class HXMessageBox;

namespace hxnotices {

constexpr size_t kMaxPending = 100;

using CloseAction = void (*)(GLWindow* box, void* user);

struct Notice {
  std::wstring title, text;
  CloseAction onClose = nullptr;  // when the box that showed it is closed
  bool coloured = false;          // the box's background while it shows
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Any thread. The texts are copied.
void Post(Notice notice);
// Display thread: shown now (joins the box that is up, if any).
void Show(Notice notice);
// The box the notices show in, or null (display thread or window lock).
HXMessageBox* Box();
// Notices let go since the start because too many waited (any thread).
uint64_t Dropped();

}  // namespace hxnotices

// A notice with an OK button; any thread may ask for one: the display thread
// shows it in its next pass (joining the box that is up, as Post does).
void hx_notice(const wchar_t* title, const wchar_t* text, hxnotices::CloseAction onDestroy = nullptr);
