// The life of one connection to the home server: the login window, the
// connect worker (or the local demo), the handlers of every session event,
// the settings window and the logout that returns to the login window.
//
// One attempt or session at a time: connect is ignored while one runs, and
// only the workers close the session client (closing joins the session's
// threads, which must never happen inside a handler or the display pass).
// Handlers that run on the session's threads or on workers never touch a
// window: they post their window work to the display thread (OnDisplay).
#pragma once

#include "gl/GLTypes.h"
#include "net/obrBrekClient.h"

class GLWindow;
class HXWinBase;
class HXMessageBox;

// Server port unless the address carries its own.
constexpr uint16_t kOxaPort = 16548;

void show_login();
void OnConnect(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void* context);
void connect(const char* address, const char* user, const char* psw);

void OnAuthenticate(obrin::obrBrekClient*, bool ok, const wchar_t* reason);
void OnServerInfo(obrin::obrBrekClient*, const wchar_t* text, obrin::obrESeverity severity);
void OnServerShutdown(obrin::obrBrekClient*);
void OnConnectionLost(obrin::obrBrekClient*);
void OnReloadInterface(obrin::obrBrekClient*);
void OnVersion(obrin::obrBrekClient*, const wchar_t* version);

void On_M_SettingsClick(GLWindow*, vKEY_MOUSE::vMBUTTON button, const BiInt&, long, void*);
void On_T_SettingsClick(GLWindow*, long, const BiInt&, void*);
void OpenSettings();

// Logout: destroys every window except `keep` (a window already being
// destroyed, whose handler runs this) and returns to the login window once the
// session is closed and the interface tree is freed.
void hx_logout(GLWindow* keep);
// True from connect until the attempt fails or the logout has finished.
bool hx_session_busy();
// A notice with an OK button; any thread may ask for one: the display thread
// builds it in its next pass.
void hx_notice(const wchar_t* title, const wchar_t* text, void (*onDestroy)(GLWindow*, void*) = nullptr);
// A refused login's notice with the server's reason: closing it puts the
// keyboard in the login window's password field (display thread).
void hx_refused_login_notice(const wchar_t* reason);
// "Cancel" on "Connecting...": the attempt ends at once and the login window
// takes input again (display thread; does nothing when no attempt runs).
void hx_cancel_connecting();
// A progress box without button (display thread, or under the window lock).
HXMessageBox* hx_progress(const wchar_t* title, const wchar_t* text);
// The interface request bookkeeping: a block is accepted only while one is outstanding.
void hx_interface_requested(bool on);
bool hx_take_interface_request();
// For tests: shorten the reload's settling pause (ms).
void hx_set_reload_pause(int ms);
