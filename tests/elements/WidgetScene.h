// Shell widgets on the stage: a plain window base holds them (it loads the
// window skin), and the animation clock stands still until the test moves it.
#pragma once

#include "ui/HXWinBase.h"
#include "ui/TestClock.h"
#include "ui/UiScene.h"

namespace widgettest {

class WidgetScene : public uitest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
  }
  void TearDown() override {
    Scene::TearDown();
    clock_.Uninstall();
  }

  // A 300 x 200 window base at (10, 10), created.
  GLWindow* Holder() {
    HXWinBase* w = new HXWinBase(nullptr, false);
    w->Create(300, 200, nullptr);
    w->SetPositionLT(10, 10);
    Frame();
    return w;
  }
  static BiInt Centre(const GLWindow* w) {
    const GLRect r = w->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  testclock::Clock clock_;
};

}  // namespace widgettest
