// The session's windows: the login window and its keyboard, the progress box
// of an attempt, the notices, the interface's menu and settings button, the
// settings window, and the stage made inert under the reconnect bar. They
// decide nothing: the session runner (app/HXSessionRunner.h) says when each
// one comes and goes, and what closing one asks for comes back through the
// handlers set here. Display thread, or under the window lock where it says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/HXShell.h"
#include "gl/GLTypes.h"
#include "ui/HXMenu.h"

class GLWindow;
class HXMessageBox;

// The login window and its keyboard, new.
void show_login();
// The settings window over the menu (one at a time).
void OpenSettings();
void On_M_SettingsClick(GLWindow*, vKEY_MOUSE::vMBUTTON button, const BiInt&, long, void*);
void On_T_SettingsClick(GLWindow*, long, const BiInt&, void*);
// A progress box without button (display thread, or under the window lock).
HXMessageBox* hx_progress(const wchar_t* title, const wchar_t* text);

namespace hxsession {

// What the windows ask of the session: an attempt with the login window's
// fields, a logout (keeping `keep`, a window already on its way out) and the
// end of the running attempt.
struct WindowHandlers {
  void (*connect)(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void*) = nullptr;
  void (*logout)(GLWindow* keep) = nullptr;
  void (*cancel)() = nullptr;
};
void SetWindowHandlers(const WindowHandlers& h);

// "Connecting..." with its "Cancel" over the login window, which goes inert.
void ShowProgress(const wchar_t* text);
void SetProgressText(const wchar_t* text);
// The login window and keyboard take input again (made anew when gone);
// focusPassword puts the keyboard in the password field.
void ReenableLogin(bool focusPassword);
// A new login window on the saved login of that address and user, the
// focus in its password field.
void ShowLoginOn(const std::wstring& local, const std::wstring& user);

struct NoticeColor {
  unsigned char r, g, b, a;
};
// A notice with an OK button over the whole stage; `back` (when not null)
// colours it.
HXMessageBox* NoticeBox(const std::wstring& title, const std::wstring& text, void (*onDestroy)(GLWindow*, void*),
                        const NoticeColor* back);

// Destroys every registered window except `keep` and its descendants.
void DestroyAllBut(GLWindow* keep);
// Everything an interface left on the stage goes, and the tree with its last
// window.
void TearDownInterface();
// The windows of a new interface (the tree is built), in place of the one
// shown, if any.
void ShowInterface(const hxshell::TreeRef& tree);
// Where the user was in the menu, and back there on a new interface.
HXMenuPlace TakePlace();
void ReopenPlace(const HXMenuPlace& place);

// Every window on the stage goes inert under the bar; WakeUp gives each the
// state MakeInert recorded (the ones gone meanwhile are skipped).
struct InertWindow {
  uint64_t id;
  bool wasEnabled;
};
std::vector<InertWindow> MakeInert();
void WakeUp(const std::vector<InertWindow>& inert);

}  // namespace hxsession
