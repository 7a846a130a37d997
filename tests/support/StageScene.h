// A hidden stage (320 × 480 unless the build says otherwise) for window tests:
// the layout metrics, the build's Resources/ folder as the resource folder, the
// process's GL stage (support/GLScene.h), and frames run on the test thread (which is then both the
// display thread and the event thread). Input goes in through the event
// manager's entry points, exactly where the platform feeds it.
//
// Header only: it needs the program's layout metrics (app/), which the support
// library itself does not link.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "gl/GLEventMng.h"
#include "gl/GLWindow.h"
#include "support/GLScene.h"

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

// The process's GL stage (support/GLScene.h) at the program's stage size, with
// the layout metrics and the resource folder set first.
class Stage {
 public:
  static Stage& Get() {
    static Stage* s = new Stage();
    return *s;
  }
  bool Ok() const { return scene_ != nullptr; }
  std::string Error() const { return GLScene::Error(); }
  GLScene& Scene() { return *scene_; }
  GLEventMng* Events() { return &scene_->Events(); }

 private:
  Stage() {
    HXDEF::hx_init(kStageWidth, kStageHeight);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    scene_ = GLScene::Get(kStageWidth, kStageHeight);
  }
  GLScene* scene_ = nullptr;
};

// A test on the stage; every window still there is destroyed after it.
class StageScene : public ::testing::Test {
 protected:
  struct Backdrop {
    float r, g, b;
  };
  explicit StageScene(Backdrop backdrop) : backdrop_(backdrop) {}

  // Without a display the test fails: a skipped drawing test would pass a
  // broken machine as green.
  void SetUp() override {
    Stage& s = Stage::Get();
    ASSERT_TRUE(s.Ok()) << s.Error() << " (run the tests under xvfb-run)";
  }
  void TearDown() override {
    if (!Stage::Get().Ok()) return;  // failed in SetUp: nothing was made
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frame();
  }

  // One display pass: clear, then create, destroy and draw the windows.
  void Frame() { Stage::Get().Scene().Frame(backdrop_.r, backdrop_.g, backdrop_.b); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  FrameImage Read() { return Stage::Get().Scene().Read(); }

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
