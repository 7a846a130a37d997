// GLDC and GLEnv — render targets.
//
// GLDC is the base of every render target: the screen environment below and
// each window's off-screen target. It holds the frustum (filled by off-screen
// targets only), the lens angle and the target's size in pixels.
//
// GLEnv is the screen: it binds the platform window (a GLSurface), holds the
// event manager that the window feeds, the clear settings and the projection.
// The first GLEnv constructed becomes GLEnv::gGLEnv, the main environment that
// every size query in the framework reads (a null one is a 0 × 0 screen).
//
// Threads: the display thread binds the window (SetWindow, from the display
// loop's init event) and alone issues GL calls; the main thread waits for the
// binding in WaitEnviroment(). The ready flag only goes from false to true.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>

#include "gl/GLEventMng.h"

class GLSurface;

struct GLDCSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

class GLDC {
 public:
  GLDC() = default;
  virtual ~GLDC() = default;
  GLDC(const GLDC&) = delete;
  GLDC& operator=(const GLDC&) = delete;

  // Re-applies the viewport and projection; nothing in the base.
  virtual void adjustDC() {}

  // left, right, bottom, top, near, far.
  const float* GetFrustumData() const { return frustum_; }
  float GetLensAngle() const { return angle_; }
  void SetLensAngle(float angle) { angle_ = angle; }
  GLDCSize GetContextSize() const {
    return GLDCSize{width_.load(std::memory_order_acquire), height_.load(std::memory_order_acquire)};
  }

 protected:
  void setContextSize(uint32_t w, uint32_t h) {
    width_.store(w, std::memory_order_release);
    height_.store(h, std::memory_order_release);
  }

  float frustum_[6] = {0, 0, 0, 0, 0, 0};
  float angle_ = 45.0f;

 private:
  // Written on the display thread, read by layout code on other threads.
  std::atomic<uint32_t> width_{0};
  std::atomic<uint32_t> height_{0};
};

class GLEnv : public GLDC {
 public:
  GLEnv();
  explicit GLEnv(GLSurface* window);
  ~GLEnv() override;

  // The main environment: the first one constructed, cleared when it goes.
  static std::atomic<GLEnv*> gGLEnv;
  static GLEnv* GetMainEnv() { return gGLEnv.load(std::memory_order_acquire); }
  // The main environment's size, 0 × 0 when there is none.
  static GLDCSize MainSize();

  GLEventMng* GetEventManager() { return &eventMng_; }
  GLSurface* GetWin() const { return window_; }
  void* GetContext() const { return context_; }

  // Binds the window: makes its context current on the calling thread (the
  // thread that will draw), hands it the event manager, takes the keyboard
  // focus, applies the viewport, projection and default GL state, then sets
  // ready. Null unbinds: input delivery stops and the context is released.
  void SetWindow(GLSurface* window);
  bool IsReady() const { return ready_.load(std::memory_order_acquire); }
  // Blocks until a window is bound, at most 600 polls of 100 ms (about a
  // minute); wakes as soon as SetWindow sets ready. True when ready, false
  // when it never became ready.
  bool WaitEnviroment();
  // Test-only: a shorter poll for WaitEnviroment.
  void SetWaitPollForTest(unsigned pollMicroseconds, unsigned maxPolls);

  // Makes the window's context current on the calling thread, or releases it.
  void SetContextCurrent(bool current);
  void Swap();
  void Clear();
  void SetClearMode(unsigned mask) { clearMask_ = mask; }
  unsigned GetClearMode() const { return clearMask_; }
  void SetClearColor(float r, float g, float b, float a);
  // Stores the request and switches the depth test through the GLG cache.
  void SetDepthTest(bool on);
  bool GetDepthTest() const { return depthTest_; }

  // Viewport (0, 0, w, h) from the window's pixel size, stored as the target
  // size, and a perspective projection for the lens angle (near 0.1, far 500).
  void adjustDC() override;
  void ResetView() { adjustDC(); }
  // The screen's framebuffer id: off-screen targets bind it to return.
  static unsigned GetMainFrameBuffer() { return 0; }

  // Stored without effect on the pixel format; a bound window is bound again.
  void SetMultisample(int samples);
  int GetMultisample() const { return multisample_; }
  // Stored without effect: the display loop paces the frames itself.
  void SetVSync(unsigned long vsync) { vsync_ = vsync; }
  unsigned long GetVSync() const { return vsync_; }
  int SetExtensions() { return 0; }
  int RunWindowLoop() { return eventMng_.RunWindowLoop(); }

 private:
  // Once per process: freed heap stays with the program (see GLEnv.cpp).
  static void keepRendererMemory();

  GLEventMng eventMng_;
  GLSurface* window_ = nullptr;
  void* context_ = nullptr;
  bool multisampleRequested_ = false;
  int multisample_ = 0;
  unsigned clearMask_;
  std::atomic<bool> ready_{false};
  std::mutex readyMutex_;
  std::condition_variable readyCv_;
  bool depthTest_ = true;
  unsigned long vsync_ = ~0UL;
  unsigned pollMicroseconds_ = 100000;
  unsigned maxPolls_ = 600;
};
