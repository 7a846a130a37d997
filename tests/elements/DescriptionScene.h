// A test description of tests/data/ui/ built by the real builder with every
// element kind registered, the temperature unit at °C and a clock the test
// moves; one of its windows opened through the real window manager, and the
// pointer helpers the element tests share.
#pragma once

#include <gtest/gtest.h>

#include "model/HXDEF.h"
#include "elements/HXElementKinds.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"
#include "ui/UiScene.h"

namespace elementtest {

class DescriptionScene : public uitest::Scene {
 protected:
  explicit DescriptionScene(const char* file) : file_(file) {}
  void SetUp() override {
    uitest::Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    HXDEF::hxtemp_unit = 0;
    hx_register_elements();
    ASSERT_NE(Build(file_), nullptr) << file_;
  }
  void TearDown() override {
    uitest::Scene::TearDown();
    clock_.Uninstall();
    HXDEF::hxtemp_unit = 0;
  }

  // Opens window `iid` of the description, drawn, with no change recorded yet.
  void OpenWindow(int iid, int frames = 3) {
    win_ = new HXWindow(FindWindow(iid), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                        HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(frames);
    ASSERT_NE(win_->GetList(), nullptr);
    link_.changes.clear();
  }

  void Press(const BiInt& p) { Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0); }
  void Move(const BiInt& p) { Ev()->_fireMouseMove(p, 1); }
  void Release(const BiInt& p) { Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0); }
  void ClickAt(const BiInt& p) {
    Press(p);
    Release(p);
  }

  testclock::Clock clock_;
  HXWindow* win_ = nullptr;

 private:
  const char* file_;
};

}  // namespace elementtest
