// A hidden stage for the gl tests: one window with a GL context, the screen
// environment and the screen camera, made once per test process.
//
// The context is current on the thread that called Get() (the test's main thread),
// which then plays the display thread: Frame() runs one display pass (clear, the
// window pass) and Read() reads the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLInclude.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/GoldenImage.h"

class GLScene {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 320;

  // Null when no display is available.
  static GLScene* Get() {
    static GLScene* scene = [] {
      auto* s = new GLScene();
      if (!s->init()) {
        delete s;
        return static_cast<GLScene*>(nullptr);
      }
      return s;
    }();
    return scene;
  }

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
    return CaptureFrame(0, 0, kWidth, kHeight);
  }
  // Destroys every window and runs the pass that deletes them.
  void Clear() {
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    GLWindow::gWinMng.DoWindowsWork();
  }

 private:
  bool init() {
    context_ = std::make_unique<GLTestContext>(kWidth, kHeight);
    if (!context_->Ok()) return false;
    env_ = std::make_unique<GLEnv>();
    camera_ = std::make_unique<GLCamera>();  // the screen camera: the first one made
    env_->SetWindow(context_.get());
    env_->SetClearMode(GL_COLOR_BUFFER_BIT);
    env_->SetDepthTest(false);
    camera_->Setup();
    return env_->GetContextSize().height == unsigned(kHeight);
  }

  std::unique_ptr<GLTestContext> context_;
  std::unique_ptr<GLEnv> env_;
  std::unique_ptr<GLCamera> camera_;
};

// The tests run under a (virtual) X server; without one they fail loudly.
#define REQUIRE_GL_SCENE()                                                   \
  GLScene* scene = GLScene::Get();                                           \
  ASSERT_NE(scene, nullptr) << "no GL context: run under xvfb-run";          \
  (void)scene
