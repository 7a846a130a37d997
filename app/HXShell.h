// The shell's shared state: the windows of the session flow (null when not
// open), the one session client, the interface tree and the credentials of the
// last connection attempt. Several threads (event, display, connect and logout
// workers, the session's receive thread) take turns with them, so the window
// pointers are atomic and every use checks that the window still exists.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "net/obrBrekClient.h"

class GLWindow;
class HXWWelcome;
class HXLogIn;
class HXVKeyboard;
class HXMenu;
class HXWSettings;
class HXMessageBox;
class HXMSettings;
class VDisplay;
class CredentialStore;
struct HXMENUDESC;

namespace hxshell {

extern std::atomic<HXWWelcome*> gWlc;
extern std::atomic<HXLogIn*> gLogin;
extern std::atomic<HXVKeyboard*> gKeyboard;
extern std::atomic<HXMenu*> gMenu;
extern std::atomic<HXWSettings*> gSettings;
extern std::atomic<HXMessageBox*> gMsg;
extern std::atomic<HXMSettings*> gBtnSettings;
extern std::atomic<HXMENUDESC*> gMenuDesc;
extern obrin::obrBrekClient gNetClient;
extern std::string gUser, gPsw, gAddress;  // written only by connect, before its worker starts
extern std::atomic<bool> gVersioned;
extern std::atomic<VDisplay*> gRaster;

// Saved login passwords (the desktop's secret store, or memory when none
// answers). Created on first use; tests may put their own in place.
CredentialStore* Credentials();
void SetCredentials(std::unique_ptr<CredentialStore> store);

// The window if it is still registered, else null (the pointer may be stale).
template <typename T>
T* Live(const std::atomic<T*>& p);
bool Exists(const GLWindow* w);

// Requests destruction of the window held in p (if it still exists) and clears p.
template <typename T>
void DestroyAndClear(std::atomic<T*>& p);

// Forgets every session window (login, keyboard, menu, settings and its
// button, the message box) after they were all destroyed at once: no later
// use may reach a freed window through them. The welcome window is not one.
void ForgetSessionWindows();

// Stage size in pixels.
int StageW();
int StageH();

}  // namespace hxshell

// ---- templates ----
namespace hxshell {
template <typename T>
T* Live(const std::atomic<T*>& p) {
    T* w = p.load();
    return (w && Exists(static_cast<const GLWindow*>(w))) ? w : nullptr;
}
void DestroyWindow(GLWindow* w);
template <typename T>
void DestroyAndClear(std::atomic<T*>& p) {
    T* w = p.exchange(nullptr);
    if (w) DestroyWindow(static_cast<GLWindow*>(w));
}
}  // namespace hxshell

namespace hxshell {
// Holds the window manager's lock: a window found to exist stays alive until
// the lock is released (the display pass deletes windows under it).
class WinLock {
public:
    WinLock() { LockWinMngShell(); }
    ~WinLock() { UnlockWinMngShell(); }
    WinLock(const WinLock&) = delete;
    WinLock& operator=(const WinLock&) = delete;

private:
    static void LockWinMngShell();
    static void UnlockWinMngShell();
};
}  // namespace hxshell
