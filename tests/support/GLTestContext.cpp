#include "support/GLTestContext.h"

#include "platform/PlatformApp.h"

namespace {

// One GLFW session for the whole test process; windows come and go inside it.
// It is never terminated: terminating unloads the GL driver, and the leak
// checker, which runs at exit, could then no longer name the driver's own
// allocations (tests/sanitizers/lsan.supp suppresses them by library name).
PlatformApp& session(std::string* error) {
  static PlatformApp* app = new PlatformApp;
  if (!app->Initialized()) app->Init(error);
  return *app;
}

}  // namespace

GLTestContext::GLTestContext(int width, int height) {
  if (!session(&error_).Initialized()) return;
  ok_ = window_.Create(width, height, "oxa test", false, &error_);
}

GLTestContext::GLTestContext(int width, int height, const char* visibleTitle) {
  if (!session(&error_).Initialized()) return;
  ok_ = window_.Create(width, height, visibleTitle, true, &error_);
}

void GLTestContext::PumpEvents(double timeoutSeconds) {
  session(nullptr).PumpEvents(window_, timeoutSeconds);
}

GLTestContext::~GLTestContext() {
  window_.MakeCurrent(false);
  window_.Destroy();
}

void GLTestContext::SetBeforeSwap(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(hookMutex_);
  beforeSwap_ = std::move(hook);
}

void GLTestContext::Swap() {
  {
    std::lock_guard<std::mutex> lock(hookMutex_);
    if (beforeSwap_) beforeSwap_();
  }
  window_.Swap();
  swaps_.fetch_add(1);
}

bool GLTestContext::PresentRects(const int* rects, int count, int width, int height) {
  int w = 0, h = 0;
  window_.GetPixelSize(w, h);
  if (!window_.CanPresentRects() || w != width || h != height) return false;
  {
    std::lock_guard<std::mutex> lock(hookMutex_);
    if (beforeSwap_) beforeSwap_();
  }
  if (!window_.PresentRects(rects, count, width, height)) return false;
  swaps_.fetch_add(1);
  return true;
}
