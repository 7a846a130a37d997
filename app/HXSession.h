// The session's entry points: the login window's connect, the session
// client's callbacks, the logout, and the notices any thread may ask for.
// Each one hands an event to the session runner (app/HXSessionRunner.h),
// which decides, on the display thread, what follows; the windows it shows
// are in app/HXSessionWindows.h.
#pragma once

#include "app/HXNotices.h"
#include "app/HXSessionRunner.h"
#include "app/HXSessionWindows.h"
#include "gl/GLTypes.h"
#include "net/obrBrekClient.h"

class GLWindow;

void OnConnect(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void* context);
// One attempt at a time: ignored while one runs or a session does.
void connect(const char* address, const char* user, const char* psw);

// The session client's callbacks (its receive thread, or the connect's).
void OnAuthenticate(obrin::obrBrekClient*, bool ok, const wchar_t* reason);
void OnServerInfo(obrin::obrBrekClient*, const wchar_t* text, obrin::obrESeverity severity);
void OnServerShutdown(obrin::obrBrekClient*);
void OnConnectionLost(obrin::obrBrekClient*);
void OnReloadInterface(obrin::obrBrekClient*);
void OnVersion(obrin::obrBrekClient*, const wchar_t* version);

// Logout: destroys every window except `keep` (a window already being
// destroyed, whose handler runs this) and returns to the login window once the
// session is closed and the interface tree is freed.
void hx_logout(GLWindow* keep);
// True from connect until the attempt fails or the logout has finished.
bool hx_session_busy();
// "Cancel" on "Connecting...": the attempt ends at once and the login window
// takes input again (does nothing when no attempt runs).
void hx_cancel_connecting();
// The interface request bookkeeping: a block is accepted only while one is outstanding.
void hx_interface_requested(bool on);
bool hx_take_interface_request();
// For tests: shorten the reload's settling pause (ms).
void hx_set_reload_pause(int ms);
