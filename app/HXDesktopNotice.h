// HXDesktopNotice — server notices on the desktop. A notice from the server
// (info, warning, error), a lost connection and a server shutdown show in the
// program's window as always; while that window has no focus (another window
// has it, or it is minimised) they also go to the desktop's notification
// service, with the program's icon and an urgency that follows the severity.
// Clicking such a notification raises the window. At most one goes out
// every five seconds: those that come sooner are held and then summed up in
// one ("12 new notices"; a single one held goes out as itself).
//
// The window's state comes from the program's start (the platform window);
// until it is set the window counts as focused and nothing goes out. Any
// thread: the notifier only queues.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PlatformNotify.h"

namespace hxdesktop {

enum Severity { kInfo = 0, kWarning = 1, kError = 2 };

// hasFocus: the window has the focus and is not minimised; raise: asks for
// the window to be restored and focused. Both any thread. Null: none.
void SetWindow(bool (*hasFocus)(void* user), void (*raise)(void* user), void* user);
void Notice(Severity severity, const std::wstring& title, const std::wstring& text);
// Notices held for the next summary (any thread).
uint64_t Held();
// Ends the notifier's thread (at quit); a later notice starts it again.
void Stop();
// The notifier (tests read what it delivered).
PlatformNotify& Notifier();

}  // namespace hxdesktop
