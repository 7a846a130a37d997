// GLTestContext — a hidden window with the program's kind of GL context
// (2.1 compatibility, double-buffered, 16-bit depth) for tests that draw.
// Needs an X display: the suite runs under `xvfb-run -a` with Mesa's software
// renderer (LIBGL_ALWAYS_SOFTWARE=1).
//
// It is a GLSurface, so it can be bound to a GLEnv and driven by a VDisplay
// exactly like the program's window; or used directly on the test thread:
//
//   GLTestContext ctx(320, 480);
//   ASSERT_TRUE(ctx.Ok()) << ctx.Error();
//   ctx.MakeCurrent(true);
//   ... draw ...
//   FrameImage frame = CaptureFrame();          // tests/support/FrameCapture.h
//   SavePng(frame, OXA_BUILD_DIR "/frame.png", nullptr);
//
// A frame drawn by the display thread is read on that thread, before the
// swap: SetBeforeSwap() runs a hook there at the end of every frame.
// A visible one (third constructor argument: its title) takes real X input,
// e.g. from xdotool; PumpEvents() dispatches it on the calling thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "gl/GLSurface.h"
#include "platform/PlatformWindow.h"

class GLTestContext : public GLSurface {
 public:
  explicit GLTestContext(int width = 320, int height = 480);
  // A shown window, for tests that feed it real X input (xdotool); the title
  // finds it.
  GLTestContext(int width, int height, const char* visibleTitle);
  ~GLTestContext() override;

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  PlatformWindow& GetWindow() { return window_; }

  // Runs on the swapping thread right before each swap (null removes it).
  void SetBeforeSwap(std::function<void()> hook);
  // One round of platform event dispatch (input arrives during it).
  void PumpEvents(double timeoutSeconds);
  // Swaps so far.
  int SwapCount() const { return swaps_.load(); }

  // GLSurface
  bool MakeCurrent(bool current) override { return window_.MakeCurrent(current); }
  void Swap() override;
  // A frame shown by parts counts as a swap: it is a presented frame.
  bool PresentRects(const int* rects, int count, int width, int height) override;
  bool CanPresentRects() const override { return window_.CanPresentRects(); }
  void GetPixelSize(int& width, int& height) const override { window_.GetPixelSize(width, height); }
  void TakeFocus() override { window_.TakeFocus(); }
  void* GetNativeContext() const override { return window_.GetNativeContext(); }
  void SetEventManager(GLEventMng* manager) override { window_.SetEventManager(manager); }

 private:
  PlatformWindow window_;
  bool ok_ = false;
  std::string error_;
  std::mutex hookMutex_;
  std::function<void()> beforeSwap_;
  std::atomic<int> swaps_{0};
};
