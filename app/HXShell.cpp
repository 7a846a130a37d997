/*
 * Holds the program's single Shell and carries out what other threads ask of it. Session states
 * change under one mutex after a transition check, and the current tree, the workers and the
 * credential store each have a mutex of their own. Trees are shared references that free their
 * records when the last holder lets go. Workers are list entries that mark themselves done, and a
 * later start or join reaps them. Work for the display thread is posted to the window manager's
 * queue.
 */
#include "app/HXShell.h"

#include <chrono>
#include <cstdio>
#include <cwchar>

#include "model/HXDEF.h"
#include "model/HXInterface.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "app/HXCredentialChoice.h"
#include "app/HXHistory.h"
#include "platform/CredentialStore.h"
#include "platform/SecretServiceStore.h"

namespace hxshell {

namespace {

Shell gShell;

using S = State;

// Which state may follow which. kStart follows any (Restart); the same state
// never follows itself.
bool allowed(State from, State to) {
  // Tested before the switch, so even kShuttingDown, which refuses everything else, can be left by
  // a restart.
  if (to == S::kStart) return true;
  switch (from) {
    case S::kStart:
      return to == S::kWelcome || to == S::kLogin || to == S::kConnecting || to == S::kLoggingOut ||
             to == S::kShuttingDown;
    case S::kWelcome:
      return to == S::kLogin || to == S::kConnecting || to == S::kShuttingDown;
    case S::kLogin:
      return to == S::kConnecting || to == S::kLoggingOut || to == S::kShuttingDown;
    case S::kConnecting:
      return to == S::kLogin || to == S::kSession || to == S::kLoggingOut || to == S::kShuttingDown;
    case S::kSession:
      return to == S::kReconnecting || to == S::kLoggingOut || to == S::kShuttingDown;
    case S::kReconnecting:
      return to == S::kSession || to == S::kLoggingOut || to == S::kShuttingDown;
    case S::kLoggingOut:  // kConnecting: switching homes goes on to the other's login
      return to == S::kLogin || to == S::kConnecting || to == S::kShuttingDown;
    case S::kShuttingDown:
      return false;
  }
  return false;
}

}  // namespace

const char* StateName(State s) {
  switch (s) {
    case S::kStart:
      return "start";
    case S::kWelcome:
      return "welcome";
    case S::kLogin:
      return "login";
    case S::kConnecting:
      return "connecting";
    case S::kSession:
      return "session";
    case S::kReconnecting:
      return "reconnecting";
    case S::kLoggingOut:
      return "logging out";
    case S::kShuttingDown:
      return "shutting down";
  }
  return "?";
}

Shell& TheShell() {
  return gShell;
}

bool Shell::SetState(State to) {
  std::lock_guard<std::mutex> lock(stateLock_);
  // Check and store share the lock: if two threads ask for kLoggingOut during kSession, the first
  // gets true and the second finds from == to and gets false. SetSource is called under it too, so
  // the history source changes in the same order as the states.
  const State from = state_.load();
  if (from == to || !allowed(from, to)) return false;
  state_ = to;
  // Values are kept while a session shows them; any other state is a gap.
  hxhistory::SetSource(to == S::kSession ? address : std::string());
  return true;
}

bool Shell::Busy() const {
  // One read, so all four comparisons judge the same state even if another thread changes it
  // meanwhile.
  const State s = state_.load();
  return s == S::kConnecting || s == S::kSession || s == S::kReconnecting || s == S::kLoggingOut;
}

void Shell::Restart() {
  TakeCurrentTree();
  welcome = nullptr;
  reloadBox = nullptr;
  ForgetSessionWindows();
  versioned = false;
  {
    WinLock lock;                                                          // the settings window reads it while drawing
    // Cuts the text in place at the first separator: "2.1 - 7" becomes "2.1", and text without one
    // stays as it is.
    if (wchar_t* dash = std::wcsstr(HXDEF::hxversion, L" - ")) *dash = 0;  // the client's own again
  }
  SetState(S::kStart);
}

Shell::~Shell() {
  // Runs before the members are destroyed, while the workers can still use the mutex and the
  // condition variable.
  JoinAllWorkers();
}

void Shell::reapFinishedLocked() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done.load()) {
      // Joining with workersLock_ held cannot deadlock: a worker sets done as its last act under
      // that lock and never takes it again.
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

GLWindow* FindWindow(uint64_t id) {
  return GLWindow::gWinMng.Find(id);
}

TreeRef MakeTree(HXMENUDESC* root) {
  if (!root) return nullptr;
  // The deleter goes with the reference, so the records are freed on whichever thread drops the
  // last one.
  return TreeRef(root, [](HXMENUDESC* r) {
    free_menu(r);
    ++gShell.freedTrees_;
  });
}

TreeRef CurrentTree() {
  std::lock_guard<std::mutex> lock(gShell.treeLock_);
  return gShell.tree_;
}

void SetCurrentTree(TreeRef tree) {
  TreeRef old;  // freed outside the lock
  {
    std::lock_guard<std::mutex> lock(gShell.treeLock_);
    old = std::move(gShell.tree_);
    gShell.tree_ = std::move(tree);
  }
}

TreeRef TakeCurrentTree() {
  std::lock_guard<std::mutex> lock(gShell.treeLock_);
  // Moving out leaves tree_ null. A caller that ignores the result drops the reference after the
  // lock is released.
  return std::move(gShell.tree_);
}

int FreedTreeCount() {
  return gShell.freedTrees_.load();
}

void OnDisplay(std::function<void()> job) {
  GLWindow::gWinMng.Post(std::move(job));
}

void StartWorker(std::function<void()> work) {
  Shell& s = gShell;
  std::lock_guard<std::mutex> lock(s.workersLock_);
  s.reapFinishedLocked();
  s.workers_.emplace_back();
  // List nodes never move, so this reference stays good while other workers are added or erased.
  // The lock is held until w.thread is assigned; a worker that finishes at once must wait for it
  // before setting done, so no reap sees a done entry without its thread.
  Shell::Worker& w = s.workers_.back();
  // The shell is a static object: the lambdas name it rather than capture it.
  w.thread = std::thread([&w, work = std::move(work)] {
    work();
    {
      std::lock_guard<std::mutex> l(gShell.workersLock_);
      w.done = true;
    }
    gShell.workersDone_.notify_all();
  });
}

bool JoinWorkers(int maxMs) {
  Shell& s = gShell;
  std::unique_lock<std::mutex> lock(s.workersLock_);
  // The predicate walks the list as it is at each wake-up, so a worker started during the wait is
  // waited for too. Called from a worker, it would wait for the caller itself.
  const bool all = s.workersDone_.wait_for(lock, std::chrono::milliseconds(maxMs), [] {
    for (const Shell::Worker& w : gShell.workers_)
      if (!w.done.load()) return false;
    return true;
  });
  // After a time-out this still joins the workers that did finish; the others stay listed for a
  // later call.
  s.reapFinishedLocked();
  return all;
}

void JoinAllWorkers() {
  Shell& s = gShell;
  if (JoinWorkers(5000)) return;
  std::fprintf(stderr, "oxa remote: waiting for a session worker to end\n");
  std::unique_lock<std::mutex> lock(s.workersLock_);
  s.workersDone_.wait(lock, [] {
    for (const Shell::Worker& w : gShell.workers_)
      if (!w.done.load()) return false;
    return true;
  });
  s.reapFinishedLocked();
}

bool WaitDisplayPass(int maxMs) {
  struct Seen {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
  };
  // Shared with both jobs, so one that runs after the time-out still finds the mutex and flag
  // alive.
  auto seen = std::make_shared<Seen>();
  // The first job runs at the start of the next pass; the one it posts runs
  // at the start of the pass after, so the first pass has drawn by then.
  OnDisplay([seen] {
    OnDisplay([seen] {
      {
        std::lock_guard<std::mutex> l(seen->lock);
        seen->done = true;
      }
      seen->cv.notify_all();
    });
  });
  std::unique_lock<std::mutex> l(seen->lock);
  return seen->cv.wait_for(l, std::chrono::milliseconds(maxMs), [&] { return seen->done; });
}

CredentialStore* Credentials() {
  // The plain pointer keeps no reference; code that must outlast a SetCredentials call holds
  // SharedCredentials() instead.
  return SharedCredentials().get();
}

std::shared_ptr<CredentialStore> SharedCredentials() {
  std::lock_guard<std::mutex> lock(gShell.storeLock_);
  if (!gShell.store_) gShell.store_ = hxkeyring::CreateStore(CreateDefaultCredentialStore());
  return gShell.store_;
}

void SetCredentials(std::unique_ptr<CredentialStore> store) {
  std::lock_guard<std::mutex> lock(gShell.storeLock_);
  // A null store makes the next SharedCredentials() create the default one again.
  gShell.store_ = std::move(store);
}

bool Exists(const GLWindow* w) {
  return w && GLWindow::WinExist(w);
}

void ForgetSessionWindows() {
  // Only clears the ids and destroys nothing; reloadBox is left alone, so Restart clears it
  // separately.
  Shell& s = gShell;
  s.keyboard = nullptr;
  s.login = nullptr;
  s.menu = nullptr;
  s.settings = nullptr;
  s.settingsButton = nullptr;
  s.msg = nullptr;
}

int StageW() {
  return HXDEF::hxstage_width;
}
int StageH() {
  return HXDEF::hxstage_height;
}

}  // namespace hxshell
