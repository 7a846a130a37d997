// A hidden stage (320 × 480 unless the build says otherwise) for window tests: the layout metrics, the build's
// Resources/ folder as the resource folder, a GL context bound to the screen
// environment, and frames run on the test thread (which is then both the
// display thread and the event thread). Input goes in through the event
// manager's entry points, exactly where the platform feeds it.
//
// Header only: it needs the program's layout metrics (app/), which the support
// library itself does not link.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/model/HXDEF.h"
#include "app/model/vglobe.h"
#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLInclude.h"
#include "gl/GLWindow.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/GoldenImage.h"

namespace stagetest {

// The stage size of this test program (a second build of a suite can draw on
// the tall panel's stage, 480 × 800).
#ifndef OXA_STAGE_WIDTH
#define OXA_STAGE_WIDTH 320
#endif
#ifndef OXA_STAGE_HEIGHT
#define OXA_STAGE_HEIGHT 480
#endif
constexpr int kStageWidth = OXA_STAGE_WIDTH;
constexpr int kStageHeight = OXA_STAGE_HEIGHT;

// One GL context, environment and screen camera for the whole test program.
class Stage {
 public:
  // Never torn down: the GL context and its X connection go with the process,
  // not in static destruction after the test threads have stopped.
  static Stage& Get() {
    static Stage* s = new Stage();
    return *s;
  }
  bool Ok() const { return ctx_ && ctx_->Ok(); }
  std::string Error() const { return ctx_ ? ctx_->Error() : "no context"; }
  GLEventMng* Events() { return env_->GetEventManager(); }

 private:
  Stage() {
    HXDEF::hx_init(kStageWidth, kStageHeight);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    camera_.reset(new GLCamera());  // the screen camera comes first
    ctx_.reset(new GLTestContext(kStageWidth, kStageHeight));
    if (!ctx_->Ok()) return;
    env_.reset(new GLEnv());
    env_->SetWindow(ctx_.get());
    env_->SetClearMode(GL_COLOR_BUFFER_BIT);
    env_->SetDepthTest(false);
    camera_->Setup();
  }
  std::unique_ptr<GLCamera> camera_;
  std::unique_ptr<GLTestContext> ctx_;
  std::unique_ptr<GLEnv> env_;
};

// A test on the stage; every window still there is destroyed after it.
class StageScene : public ::testing::Test {
 protected:
  struct Backdrop {
    float r, g, b;
  };
  explicit StageScene(Backdrop backdrop) : backdrop_(backdrop) {}

  void SetUp() override {
    Stage& s = Stage::Get();
    if (!s.Ok()) GTEST_SKIP() << "no GL context: " << s.Error();
  }
  void TearDown() override {
    if (!Stage::Get().Ok()) return;  // skipped: nothing was made
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frame();
  }

  // One display pass: clear, then create, destroy and draw the windows.
  void Frame() {
    glClearColor(backdrop_.r, backdrop_.g, backdrop_.b, 1.0f);
    GLEnv::GetMainEnv()->Clear();
    GLWindow::gWinMng.DoWindowsWork();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  FrameImage Read() {
    glFinish();
    return CaptureFrame(0, 0, kStageWidth, kStageHeight);
  }

  GLEventMng* Ev() { return Stage::Get().Events(); }
  void Click(int x, int y) {
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
  }
  void Key(unsigned long code, wchar_t c = 0) {
    const wchar_t w[2] = {c, 0};
    Ev()->_fireKeyDown(code, nullptr, w);
    Ev()->_fireKeyUp(code, nullptr, w);
  }

 private:
  Backdrop backdrop_;
};

}  // namespace stagetest
