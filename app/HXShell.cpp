#include "app/HXShell.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "model/HXDEF.h"
#include "model/HXInterface.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "platform/CredentialStore.h"
#include "platform/SecretServiceStore.h"

namespace hxshell {

WinHandle<HXWWelcome> gWlc;
WinHandle<HXLogIn> gLogin;
WinHandle<HXVKeyboard> gKeyboard;
WinHandle<HXMenu> gMenu;
WinHandle<HXWSettings> gSettings;
WinHandle<HXMessageBox> gMsg;
WinHandle<HXMSettings> gBtnSettings;
obrin::obrBrekClient gNetClient;
std::string gUser, gPsw, gAddress;
std::atomic<bool> gVersioned{false};
std::atomic<VDisplay*> gRaster{nullptr};

namespace {
std::mutex gStoreLock;
std::shared_ptr<CredentialStore> gStore;  // shared with the keyring thread's queued jobs

std::mutex gTreeLock;
TreeRef gTree;
std::atomic<int> gFreedTrees{0};

// Workers run as plain threads that are joined, never detached: each one
// marks itself done so a later start can reap it without blocking.
struct Worker {
  std::thread thread;
  std::atomic<bool> done{false};
};
std::mutex gWorkersLock;
std::condition_variable gWorkersDone;
std::list<Worker> gWorkers;

void reapFinishedLocked() {
  for (auto it = gWorkers.begin(); it != gWorkers.end();) {
    if (it->done.load()) {
      it->thread.join();
      it = gWorkers.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

GLWindow* FindWindow(uint64_t id) {
  return GLWindow::gWinMng.Find(id);
}

TreeRef MakeTree(HXMENUDESC* root) {
  if (!root) return nullptr;
  return TreeRef(root, [](HXMENUDESC* r) {
    free_menu(r);
    ++gFreedTrees;
  });
}

TreeRef CurrentTree() {
  std::lock_guard<std::mutex> lock(gTreeLock);
  return gTree;
}

void SetCurrentTree(TreeRef tree) {
  TreeRef old;
  {
    std::lock_guard<std::mutex> lock(gTreeLock);
    old = std::move(gTree);
    gTree = std::move(tree);
  }
}

TreeRef TakeCurrentTree() {
  std::lock_guard<std::mutex> lock(gTreeLock);
  return std::move(gTree);
}

int FreedTreeCount() {
  return gFreedTrees.load();
}

void OnDisplay(std::function<void()> job) {
  GLWindow::gWinMng.Post(std::move(job));
}

void StartWorker(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(gWorkersLock);
  reapFinishedLocked();
  gWorkers.emplace_back();
  Worker& w = gWorkers.back();
  w.thread = std::thread([&w, work = std::move(work)] {
    work();
    {
      std::lock_guard<std::mutex> l(gWorkersLock);
      w.done = true;
    }
    gWorkersDone.notify_all();
  });
}

bool JoinWorkers(int maxMs) {
  std::unique_lock<std::mutex> lock(gWorkersLock);
  const bool all = gWorkersDone.wait_for(lock, std::chrono::milliseconds(maxMs), [] {
    for (const Worker& w : gWorkers)
      if (!w.done.load()) return false;
    return true;
  });
  reapFinishedLocked();
  return all;
}

CredentialStore* Credentials() {
  return SharedCredentials().get();
}

std::shared_ptr<CredentialStore> SharedCredentials() {
  std::lock_guard<std::mutex> lock(gStoreLock);
  if (!gStore) gStore = CreateDefaultCredentialStore();
  return gStore;
}

void SetCredentials(std::unique_ptr<CredentialStore> store) {
  std::lock_guard<std::mutex> lock(gStoreLock);
  gStore = std::move(store);
}

bool Exists(const GLWindow* w) {
  return w && GLWindow::WinExist(w);
}

void ForgetSessionWindows() {
  gKeyboard = nullptr;
  gLogin = nullptr;
  gMenu = nullptr;
  gSettings = nullptr;
  gBtnSettings = nullptr;
  gMsg = nullptr;
}

int StageW() {
  return HXDEF::hxstage_width;
}
int StageH() {
  return HXDEF::hxstage_height;
}

}  // namespace hxshell
