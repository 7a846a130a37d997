#include "gl/GLEnv.h"

#include <GL/gl.h>

#include <malloc.h>

#include <chrono>
#include <cmath>

#include "gl/GLG.h"
#include "gl/GLStats.h"
#include "gl/GLSurface.h"

std::atomic<GLEnv*> GLEnv::gGLEnv{nullptr};

GLEnv::GLEnv() : clearMask_(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) {
  GLEnv* none = nullptr;
  gGLEnv.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

GLEnv::GLEnv(GLSurface* window) : GLEnv() {
  if (window) SetWindow(window);
}

GLEnv::~GLEnv() {
  if (window_) window_->SetEventManager(nullptr);
  GLEnv* self = this;
  gGLEnv.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

// The software renderer allocates its per-frame memory (command bins, vertex
// and constant uploads) afresh each frame and frees it at the end. With the C
// library's default trim threshold that memory goes back to the kernel every
// frame and is faulted in again, page by page, by the next one: on llvmpipe
// that was two thirds of a list frame's CPU. Keeping up to 32 MiB of freed
// heap for reuse costs nothing while the program idles.
void GLEnv::keepRendererMemory() {
  static const bool once = [] {
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)once;
}

GLDCSize GLEnv::MainSize() {
  GLEnv* env = GetMainEnv();
  return env ? env->GetContextSize() : GLDCSize{};
}

void GLEnv::SetWindow(GLSurface* window) {
  if (window_) {
    window_->SetEventManager(nullptr);
    window_->MakeCurrent(false);
    window_ = nullptr;
    context_ = nullptr;
  }
  if (!window) return;
  window_ = window;
  window->MakeCurrent(true);
  window->SetEventManager(&eventMng_);
  window->TakeFocus();
  context_ = window->GetNativeContext();

  keepRendererMemory();
  // A new context starts with the GL defaults; the cache must say so too.
  GLG::Reset();
  adjustDC();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLG::SetDepthTest(true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  {
    std::lock_guard<std::mutex> lock(readyMutex_);
    ready_.store(true, std::memory_order_release);
  }
  readyCv_.notify_all();
}

bool GLEnv::WaitEnviroment() {
  // Woken by SetWindow the moment the window is bound (a 100 ms poll made
  // every start-up wait half a poll for nothing); the limit stays
  // polls x poll period.
  std::unique_lock<std::mutex> lock(readyMutex_);
  const auto limit = std::chrono::microseconds(static_cast<long long>(pollMicroseconds_) * maxPolls_);
  return readyCv_.wait_for(lock, limit, [this] { return IsReady(); });
}

void GLEnv::SetWaitPollForTest(unsigned pollMicroseconds, unsigned maxPolls) {
  pollMicroseconds_ = pollMicroseconds;
  maxPolls_ = maxPolls;
}

void GLEnv::SetContextCurrent(bool current) {
  if (window_) window_->MakeCurrent(current);
}

void GLEnv::Swap() {
  if (window_) window_->Swap();
}

void GLEnv::Clear() {
  // Without a bound window there is no context to clear.
  if (!window_) return;
  glClear(clearMask_);
  GLStats::Clear(uint64_t(GetContextSize().width) * GetContextSize().height);
}

void GLEnv::SetClearColor(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
}

void GLEnv::SetDepthTest(bool on) {
  depthTest_ = on;
  GLG::SetDepthTest(on);
}

void GLEnv::adjustDC() {
  if (!window_) return;
  int w = 0, h = 0;
  window_->GetPixelSize(w, h);
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  glViewport(0, 0, w, h);
  setContextSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h));

  const double top = std::tan(angle_ * M_PI / 360.0) * 0.1;
  const double right = h > 0 ? top * w / h : top;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-right, right, -top, top, 0.1, 500.0);
  glMatrixMode(GL_MODELVIEW);
}

void GLEnv::SetMultisample(int samples) {
  if (samples < 1) return;
  multisampleRequested_ = true;
  multisample_ = samples;
  if (window_) {
    GLSurface* window = window_;
    SetWindow(window);
  }
}
