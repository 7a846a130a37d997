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

#include <vector>

#include "gl/GLEventMng.h"
#include "gl/GLObj.h"
#include "gl/GLPixelRect.h"
#include "gl/GLStage.h"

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
  // The stage target while the frame goes through it, else the window's 0.
  static unsigned GetMainFrameBuffer() { return gMainFrameBuffer.load(std::memory_order_acquire); }

  // --- the stage in the window ---
  // The layout is computed for the stage's logical size (GetContextSize,
  // MainSize) and drawn at its device pixels: every viewport and scissor goes
  // through MapRect, and off-screen targets are made at device size. Until
  // SetStage is called the stage is the window's whole drawable at scale 1.
  //
  // When the stage does not cover the window exactly (a landscape window's
  // bars, or a window whose new size has not settled yet) the frame is drawn
  // into a stage target and Swap() presents it: the backdrop hook paints the
  // whole window, then the stage goes on top, at its place when the window
  // still has the size it was laid out for, otherwise scaled to fit with bars
  // (never stretched, cut or left in a corner). Display thread.
  void SetStage(const GLStageGeometry& stage);
  GLStageGeometry GetStage() const;
  bool HasStage() const { return stageSet_; }
  // The scale that text and pictures are rasterised for (s).
  float GetDrawScale() const { return drawScale_.load(std::memory_order_acquire); }
  // Paints the whole window under a stage that does not fill it (display
  // thread, window framebuffer bound, viewport and an orthographic projection
  // of the window's pixels, y up, set).
  typedef void (*Backdrop)(void* user, int windowWidth, int windowHeight, const GLStageGeometry& stage);
  void SetBackdrop(Backdrop fn, void* user) {
    backdrop_ = fn;
    backdropUser_ = user;
  }
  // Whether the last frame went through the stage target.
  bool PresentedThroughTarget() const { return throughTarget_; }

  // --- partial redraw ---
  // With a stage set that fills the window, a frame repaints only where it
  // differs from the last one: Clear() opens the frame and records its draws
  // (GLObj::BeginRecord) instead of drawing them; EndFrame() (the window
  // pass calls it when it ends, Swap() when it did not run) compares them
  // with the last frame's and clears and draws again, clipped, only the
  // rectangle where they differ (its damage), in the window over the last
  // frame. Where the window can show parts of its back buffer
  // (GLSurface::PresentRects), Swap() shows just what the frames repainted
  // and the back buffer keeps the whole frame; elsewhere the stage target
  // keeps a copy of the last frame, put back in the window after a swap.
  // Whatever is drawn is compared, so a change nobody announced is
  // repainted too; the stage's first frame, a new stage target and a rebound
  // window repaint everything. On by default; OXA_PARTIAL_REDRAW=0 turns it
  // off at start (for measuring). Display thread.
  void SetPartialRedraw(bool on);
  bool GetPartialRedraw() const { return partial_; }
  // The next frame repaints the whole stage.
  void ForceFullRedraw() { forceFull_ = true; }
  void EndFrame();
  bool FrameOpen() const { return frameOpen_; }
  // Something drew into the window outside a frame: the next frame starts
  // from the copy of the last one.
  void BackBufferTouched() {
    if (backValid_) saveFrame();
    backValid_ = false;
  }
  // The rectangle the last frame repainted, device pixels from the stage's
  // bottom-left (x0, y0, x1, y1 exclusive); empty when it repainted nothing.
  using Damage = GLPixelRect;
  Damage LastDamage() const { return lastDamage_; }
  // A frame that only scrolled a list (see gl/GLFrameShift) copies the
  // list's box from the last frame moved by dy, then repaints rectangles:
  // the strip the move exposed and what the copy cannot give. LastShift()
  // is that box and dy (an empty box when the frame copied nothing);
  // LastRepaints() the rectangles repainted (without a shift, LastDamage()
  // alone or nothing). LastDamage() bounds both: the pixels that changed.
  struct Shift {
    Damage box;
    int dy = 0;
  };
  Shift LastShift() const { return lastShift_; }
  const std::vector<Damage>& LastRepaints() const { return lastRepaints_; }

  // Logical rectangle (x, y from the bottom-left, w, h) in device pixels of
  // the target being drawn: the main environment's scale. Any thread.
  static void MapRect(int x, int y, int w, int h, int out[4]);
  // A logical size in device pixels (off-screen targets).
  static unsigned DeviceSize(unsigned logical, bool vertical);
  // glViewport / glScissor of a logical rectangle. Display thread.
  static void Viewport(int x, int y, int w, int h);
  static void Scissor(int x, int y, int w, int h);

  // Where a point of the window (its drawable's pixels, top-left origin) falls
  // on the stage, in logical pixels: the offset removed and divided by the
  // scale the stage is shown at now. Any thread (the platform's event thread).
  static BiInt WindowToStage(int x, int y);

  // Stored without effect on the pixel format; a bound window is bound again.
  void SetMultisample(int samples);
  int GetMultisample() const { return multisample_; }
  // Stored without effect: the display loop paces the frames itself.
  void SetVSync(unsigned long vsync) { vsync_ = vsync; }
  unsigned long GetVSync() const { return vsync_; }
  int SetExtensions() { return 0; }
  int RunWindowLoop() { return eventMng_.RunWindowLoop(); }

 private:
  static std::atomic<unsigned> gMainFrameBuffer;
  void present();
  void freeStageTarget();
  bool stageTarget(int w, int h);
  struct PointerMap {
    float left = 0, top = 0, width = 0, height = 0;  // the stage as shown, window pixels
    int logicalWidth = 0, logicalHeight = 0;
  };
  void setPointerMap(const PointerMap& m);
  // Once per process: freed heap stays with the program (see GLEnv.cpp).
  static void keepRendererMemory();

  GLEventMng eventMng_;
  bool stageSet_ = false;
  GLStageGeometry stage_;  // display thread
  std::atomic<float> drawScale_{1.0f};
  std::atomic<float> scaleX_{1.0f}, scaleY_{1.0f};
  Backdrop backdrop_ = nullptr;
  void* backdropUser_ = nullptr;
  bool throughTarget_ = false;
  bool partial_ = true;
  bool frameOpen_ = false;
  bool forceFull_ = true;
  bool backValid_ = false;  // the window's back buffer holds the last frame (no swap since)
  Damage lastDamage_;
  Damage unsaved_;              // repainted in the window, not yet copied to the stage target
  Damage unpresented_;          // repainted in the window, not yet shown
  bool wholeSinceSwap_ = true;  // a frame repainted whole since the last swap
  bool presentDamage();
  void saveFrame();
  std::vector<GLObj::RecordedDraw> lastFrame_;  // what the stage target holds
  Damage damageAgainstLast(const std::vector<GLObj::RecordedDraw>& frame) const;
  Shift lastShift_;
  std::vector<Damage> lastRepaints_;
  // Moves the box's pixels of the last frame (in the window) by dy.
  void copyShifted(const Shift& s);
  unsigned stageFbo_ = 0, stageTex_ = 0;
  int stageTexW_ = 0, stageTexH_ = 0;
  int frameWindowW_ = 0, frameWindowH_ = 0;  // the window's pixels when the frame began
  mutable std::mutex mapLock_;
  PointerMap map_;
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
