#include "access/AccessBridge.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "access/AccessActions.h"
#include "access/AccessBus.h"
#include "access/AccessReach.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"

namespace a11y {
namespace {

std::mutex gLock;  // the bus and the setup, between the main and the display thread
std::unique_ptr<AccessBus> gBus;
BridgeSetup gSetup;
std::atomic<bool> gListening{false};
bool gTreeDue = false;  // display thread: a tree is already on its way

// Builds the tree now and hands it over. Display thread.
void publish() {
  gTreeDue = false;
  if (!gListening.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> l(gLock);
  if (!gBus) return;
  gBus->Publish(BuildTree(gSetup.names, gSetup.shell));
}

void wantTrees(bool on) {
  gListening.store(on, std::memory_order_release);
  if (on) GLWindow::gWinMng.Post(&publish);
}

void perform(const AccessNode& n, int action, bool setValue, double value) {
  const uint64_t window = n.window;
  // A field takes the focus from a press on it.
  const Act act = action == AccessBus::kGrabFocus ? Act::kClick : n.act;
  const int part = n.part;
  GLWindow::gWinMng.Post([=] {
    if (GLWindow* w = GLWindow::gWinMng.Find(window)) Perform(w, act, part, setValue, value);
    // What the action changed reaches the tree even when no frame shows it.
    FrameDrawn();
  });
}

}  // namespace

void Start(BridgeSetup setup) {
  std::lock_guard<std::mutex> l(gLock);
  if (gBus) return;
  if (!BusReachable(setup.busOnScreen)) return;
  gSetup = std::move(setup);
  AccessBus::Hooks hooks;
  hooks.wantTrees = &wantTrees;
  hooks.perform = &perform;
  hooks.windowOrigin = gSetup.windowOrigin;
  gBus = std::make_unique<AccessBus>(gSetup.names, std::move(hooks));
  gBus->Start();
}

void Stop() {
  std::unique_ptr<AccessBus> bus;
  {
    std::lock_guard<std::mutex> l(gLock);
    bus = std::move(gBus);
  }
  if (bus) bus->Stop();
  gListening.store(false, std::memory_order_release);
}

void FrameDrawn() {
  if (!gListening.load(std::memory_order_relaxed) || gTreeDue) return;
  gTreeDue = true;
  GLWindow::gWinMng.After(kTreeDelayMs, &publish);
}

bool Listening() {
  return gListening.load(std::memory_order_acquire);
}

}  // namespace a11y
