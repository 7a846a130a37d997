// The shell: the session's states and the one object that holds them, the
// windows of the session flow, the session client, the interface tree and the
// shell's workers. Several threads (event, display, connect and logout
// workers, the session's receive thread) take turns with them, so a window is
// held by its id, and using it means finding it again under the window lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "gl/GLWindow.h"
#include "model/SettingsFile.h"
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

// The interface tree shown now (null when none). The shell and every window
// built from it hold a reference; the last one to let go frees it, so logout
// and reload never wait for windows to disappear.
using TreeRef = std::shared_ptr<HXMENUDESC>;

// The session's states. The shell is in exactly one of them, and
// Shell::SetState() is the one place where it changes.
enum class State {
  kStart,         // nothing shown yet (and again after Shell::Restart)
  kWelcome,       // the welcome window
  kLogin,         // the login window, or the automatic login asking the keyring
  kConnecting,    // a connect worker (or the local demo) runs its attempt
  kSession,       // logged in: the interface is awaited or shown
  kReconnecting,  // the link dropped: the interface stays, attempts back off
  kLoggingOut,    // the windows go, then the logout worker closes the session
  kShuttingDown,  // hx_close: nothing new starts
};
const char* StateName(State s);

// The shell as one object: the state of the session flow, the windows it
// shows (by id), the session client and the credentials of the last attempt.
// Several threads (event, display, connect and logout workers, the session's
// receive thread) use it, so the state and the handles are atomics.
class Shell {
 public:
  Shell() = default;
  // Joins every worker still running (hx_close has closed the session, so
  // each one is on its way out): a thread is never left joinable.
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  State GetState() const { return state_.load(); }
  // The one place where the state changes: true when `to` may follow the
  // state now (see the table in HXShell.cpp) and it was taken; false leaves
  // the state as it was. The same state never follows itself, so of two
  // threads asking for the same change only one gets it.
  bool SetState(State to);
  // An attempt or a session runs (connect is refused meanwhile).
  bool Busy() const;
  // Back to kStart for another run of the program core in one process: the
  // caller has already seen every window, worker and posted job go.
  void Restart();

  // The shell's windows; empty when not open.
  WinHandle<HXWWelcome> welcome;
  WinHandle<HXLogIn> login;
  WinHandle<HXVKeyboard> keyboard;
  WinHandle<HXMenu> menu;
  WinHandle<HXWSettings> settings;
  WinHandle<HXMessageBox> msg;  // the progress box of an attempt
  WinHandle<HXMSettings> settingsButton;
  WinHandle<HXMessageBox> reloadBox;  // "Reloading interface"
  obrin::obrBrekClient net;
  // Written only by connect, before its worker starts.
  std::string user, psw, address;
  std::atomic<bool> versioned{false};  // the server's version is in the settings window's text
  std::atomic<VDisplay*> display{nullptr};
  // The settings read at open: the start decision follows them.
  HXSettings startSettings;

 private:
  friend TreeRef MakeTree(HXMENUDESC* root);
  friend TreeRef CurrentTree();
  friend void SetCurrentTree(TreeRef tree);
  friend TreeRef TakeCurrentTree();
  friend int FreedTreeCount();
  friend void StartWorker(std::function<void()> work);
  friend bool JoinWorkers(int maxMs);
  friend void JoinAllWorkers();
  friend std::shared_ptr<CredentialStore> SharedCredentials();
  friend void SetCredentials(std::unique_ptr<CredentialStore> store);

  // Workers run as plain threads that are joined, never detached: each one
  // marks itself done so a later start can reap it without blocking.
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void reapFinishedLocked();

  std::atomic<State> state_{State::kStart};
  std::mutex stateLock_;  // orders the check and the change of SetState

  std::mutex treeLock_;
  TreeRef tree_;
  std::atomic<int> freedTrees_{0};

  std::mutex workersLock_;
  std::condition_variable workersDone_;
  std::list<Worker> workers_;

  std::mutex storeLock_;
  std::shared_ptr<CredentialStore> store_;  // shared with the keyring thread's queued jobs
};

// The one shell of the program.
Shell& TheShell();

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
// Waits for every worker started so far, however long it takes (shutdown,
// after the session was closed: what could be cancelled was).
void JoinAllWorkers();

// Waits (bounded) until the display thread has finished the pass that is
// running or due now and started the next: what that pass drew is on screen.
// False when no pass came (the display loop does not run). Never call it on
// the display thread or holding the window lock.
bool WaitDisplayPass(int maxMs);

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
