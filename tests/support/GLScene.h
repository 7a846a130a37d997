// The hidden stage of a test process: one window with a GL context, the
// screen environment and the screen camera, made by the first Get() and never
// torn down (the context and its X connection go with the process, not in
// static destruction after the test threads have stopped). The gl tests use
// the default 240 x 320; the window tests (support/StageScene.h) 320 x 480.
//
// The context is current on the thread that called Get() (the test's main thread),
// which then plays the display thread (the UI thread of gl/GLWinMng.h): Frame()
// runs one display pass (clear, the window pass) and Read() reads the back buffer.
// Input injected on that thread is dispatched when the entry point returns;
// DispatchInput() drains what other threads queued.
//
// Without a display a test fails (ASSERT_GL_SCENE): the
// suite runs under xvfb-run, and a skipped drawing test would hide a broken
// machine as a green run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLInclude.h"
#include "gl/GLText.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/GoldenImage.h"

class GLScene {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 320;

  // The process's stage; null when no display is available, or when an
  // earlier call made it at another size (one process, one stage). Error()
  // says which.
  static GLScene* Get(int width = kWidth, int height = kHeight) {
    static GLScene* scene = new GLScene(width, height);
    if (!scene->ok_) {
      error() = "no GL context: " + scene->context_->Error();
      return nullptr;
    }
    if (scene->width_ != width || scene->height_ != height) {
      error() =
          "the stage of this process is " + std::to_string(scene->width_) + " x " + std::to_string(scene->height_);
      return nullptr;
    }
    return scene;
  }
  static const std::string& Error() { return error(); }

  int Width() const { return width_; }
  int Height() const { return height_; }

  GLEnv& Env() { return *env_; }
  GLCamera& Camera() { return *camera_; }
  GLEventMng& Events() { return *env_->GetEventManager(); }
  GLTestContext& Context() { return *context_; }

  // One display pass: clear to the backdrop colour, then the window pass.
  void Frame(float r = 0.0f, float g = 0.0f, float b = 0.0f) {
    glClearColor(r, g, b, 1.0f);
    env_->Clear();
    camera_->Setup();
    GLWindow::gWinMng.DoWindowsWork();
  }
  FrameImage Read() {
    glFinish();
    return CaptureFrame(0, 0, width_, height_);
  }
  // Dispatches the input queued so far (by any thread), as a display round would.
  void DispatchInput() { Events().DispatchQueued(); }
  // Destroys every window and runs the pass that deletes them.
  void Clear() {
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    GLWindow::gWinMng.DoWindowsWork();
  }

 private:
  GLScene(int width, int height) : width_(width), height_(height) { ok_ = init(); }
  static std::string& error() {
    static std::string e;
    return e;
  }
  bool init() {
    context_ = std::make_unique<GLTestContext>(width_, height_);
    if (!context_->Ok()) return false;
    env_ = std::make_unique<GLEnv>();
    GLWinMng::SetUiThread(std::this_thread::get_id());
    camera_ = std::make_unique<GLCamera>();  // the screen camera: the first one made
    env_->SetWindow(context_.get());
    env_->SetClearMode(GL_COLOR_BUFFER_BIT);
    env_->SetDepthTest(false);
    camera_->Setup();
    return env_->GetContextSize().height == unsigned(height_);
  }

  int width_;
  int height_;
  bool ok_ = false;

  std::unique_ptr<GLTestContext> context_;
  std::unique_ptr<GLEnv> env_;
  std::unique_ptr<GLCamera> camera_;
};

// The tests run under a (virtual) X server; without one they fail loudly.
#define ASSERT_GL_SCENE(scene) ASSERT_NE(scene, nullptr) << GLScene::Error() << " (run the tests under xvfb-run)"
