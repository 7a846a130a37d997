// The shell's shared state: the windows of the session flow (empty when not
// open), the one session client, the interface tree and the credentials of the
// last connection attempt. Several threads (event, display, connect and logout
// workers, the session's receive thread) take turns with them, so a window is
// held by its id, and using it means finding it again under the window lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gl/GLWindow.h"
#include "net/obrBrekClient.h"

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

GLWindow* FindWindow(uint64_t id);

// One of the shell's windows, named by its id: a later window at the same
// address is never taken for it. load() is the window while it is registered,
// else null; hold the window lock (WinLock) while using what it returns.
template <typename T>
class WinHandle {
 public:
  WinHandle() = default;
  WinHandle(std::nullptr_t) {}
  WinHandle& operator=(std::nullptr_t) {
    id_ = 0;
    return *this;
  }
  WinHandle& operator=(T* w) {
    id_ = w ? static_cast<GLWindow*>(w)->Id() : 0;
    return *this;
  }
  T* load() const {
    const uint64_t id = id_.load();
    return id ? static_cast<T*>(FindWindow(id)) : nullptr;
  }
  T* exchange(std::nullptr_t) {
    const uint64_t id = id_.exchange(0);
    return id ? static_cast<T*>(FindWindow(id)) : nullptr;
  }
  bool Is(const GLWindow* w) const { return w && id_.load() == w->Id(); }

 private:
  std::atomic<uint64_t> id_{0};
};

extern WinHandle<HXWWelcome> gWlc;
extern WinHandle<HXLogIn> gLogin;
extern WinHandle<HXVKeyboard> gKeyboard;
extern WinHandle<HXMenu> gMenu;
extern WinHandle<HXWSettings> gSettings;
extern WinHandle<HXMessageBox> gMsg;
extern WinHandle<HXMSettings> gBtnSettings;
extern obrin::obrBrekClient gNetClient;
extern std::string gUser, gPsw, gAddress;  // written only by connect, before its worker starts
extern std::atomic<bool> gVersioned;
extern std::atomic<VDisplay*> gRaster;

// The interface tree shown now (null when none). The shell and every window
// built from it hold a reference; the last one to let go frees it, so logout
// and reload never wait for windows to disappear.
using TreeRef = std::shared_ptr<HXMENUDESC>;
TreeRef MakeTree(HXMENUDESC* root);  // frees the records with free_menu
TreeRef CurrentTree();
void SetCurrentTree(TreeRef tree);
TreeRef TakeCurrentTree();
// Trees freed so far (tests see that logout and reload let theirs go).
int FreedTreeCount();

// Runs `job` on the display thread in its next window pass, under the window
// lock (see the thread rule in gl/GLWinMng.h).
void OnDisplay(std::function<void()> job);

// Shell workers (connect, reconnect, logout): started here and joined at
// shutdown, so the program never ends while one is inside the session client.
void StartWorker(std::function<void()> work);
// Waits for every worker started so far (bounded); false on time-out.
bool JoinWorkers(int maxMs);

// Saved login passwords (the desktop's secret store, or memory when none
// answers). Created on first use; tests may put their own in place.
// Only the keyring thread (app/HXKeyring.h) calls into it: a desktop keyring
// may block for as long as it prompts.
CredentialStore* Credentials();
std::shared_ptr<CredentialStore> SharedCredentials();
void SetCredentials(std::unique_ptr<CredentialStore> store);

// The window if it is still registered, else null.
template <typename T>
T* Live(const WinHandle<T>& h) {
  return h.load();
}
bool Exists(const GLWindow* w);

// Requests destruction of the window held in h (if it still exists) and clears h.
template <typename T>
void DestroyAndClear(WinHandle<T>& h);

// Forgets every session window (login, keyboard, menu, settings and its
// button, the message box) after they were all destroyed at once: no later
// use may reach a freed window through them. The welcome window is not one.
void ForgetSessionWindows();

// Stage size in pixels.
int StageW();
int StageH();

}  // namespace hxshell

namespace hxshell {
// Holds the window manager's lock: a window found to exist stays alive until
// the lock is released (the display pass deletes windows under it).
class WinLock {
 public:
  WinLock() { GLWindow::LockWinMng(); }
  ~WinLock() { GLWindow::UnlockWinMng(); }
  WinLock(const WinLock&) = delete;
  WinLock& operator=(const WinLock&) = delete;
};

// ---- templates ----
template <typename T>
void DestroyAndClear(WinHandle<T>& h) {
  // The handle finds the window under the lock, so it is still registered.
  WinLock lock;
  if (T* w = h.exchange(nullptr)) static_cast<GLWindow*>(w)->Destroy();
}
}  // namespace hxshell
