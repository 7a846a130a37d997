// Switch, power and pulse elements in the rows of a real window built from a
// description: what they send, what they show, and how the list's scrolling and
// the window's destruction interact with them.
#include <gtest/gtest.h>

#include "elements/HXElementKinds.h"
#include "elements/HXSwitch.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"
#include "ui/UiScene.h"

namespace {

using Bytes = std::vector<unsigned char>;

class OnOff : public uitest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    hx_register_elements();
    ASSERT_NE(Build("home.xml"), nullptr);
    win_ = new HXWindow(FindWindow(100), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                        HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(2);
    ASSERT_NE(win_->GetList(), nullptr);
    ASSERT_EQ(win_->GetList()->GetRowCount(), 8u);
    link_.changes.clear();
  }
  void TearDown() override {
    Scene::TearDown();
    clock_.Uninstall();
  }
  HXWElement* Row(int i) { return win_->GetList()->GetRow(i); }
  template <class T>
  T* Control(int i) {
    return dynamic_cast<T*>(Row(i)->GetControl());
  }
  BiInt ControlPoint(int i) {
    const GLRect r = Row(i)->GetControl()->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  BiInt RowTitlePoint(int i) {
    const GLRect r = Row(i)->GetScreenRect();
    return BiInt(r.left + 40, (r.top + r.bottom) / 2);
  }
  void ClickControl(int i) {
    const BiInt p = ControlPoint(i);
    Click(p.x, p.y);
  }
  // The picture in the middle of a control, as drawn by the last frame.
  std::vector<uint8_t> Picture(int i) {
    Frame();
    const FrameImage f = Read();
    const BiInt p = ControlPoint(i);
    std::vector<uint8_t> px;
    for (int dx = -12; dx <= 12; dx += 3) {
      const uint8_t* c = f.At(p.x + dx, p.y);
      px.insert(px.end(), c, c + 3);
    }
    return px;
  }
  bool PendingBar(int i) {
    Frame();
    const GLRect r = Row(i)->GetScreenRect();
    const FrameImage f = Read();
    const uint8_t* p = f.At(r.left, (r.top + r.bottom) / 2);
    return p[0] == 255 && p[1] == 200 && p[2] == 0;
  }

  testclock::Clock clock_;
  HXWindow* win_ = nullptr;
};

TEST_F(OnOff, RowsCreateTheirElementsAtTheRightEnd) {
  struct Case {
    int row;
    bool isSwitch, isPower, isPulse;
  } cases[] = {
      {0, true, false, false}, {1, true, false, false}, {2, false, true, false}, {3, false, true, false},
      {4, false, false, true}, {5, false, false, true}, {6, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NE(Row(c.row)->GetControl(), nullptr);
    EXPECT_EQ(Control<HXPower>(c.row) != nullptr, c.isPower);
    EXPECT_EQ(Control<HXSwitch>(c.row) != nullptr, c.isSwitch || c.isPower);
    EXPECT_EQ(Control<HXPulse>(c.row) != nullptr, c.isPulse);
    const GLRect r = Row(c.row)->GetControl()->GetRect();
    EXPECT_EQ(r.right, Row(c.row)->GetSize().x - HXDEF::hxwfunc_right);
    EXPECT_EQ(r.Width(), HXDEF::hxswitch_width);
    EXPECT_EQ(Row(c.row)->GetControl()->GetType(), 1);
  }
  // The information row shows its title beside its label.
  EXPECT_NE(Row(7)->GetControl(), nullptr);
  EXPECT_TRUE(Row(7)->GetTitleShown());
}

TEST_F(OnOff, RowsInBothStatesWithOnePending) {
  ServerByte(501, 1);  // switch on
  ServerByte(503, 0);  // power off
  ServerByte(507, 0);  // switch off
  // 502 (rev, no value yet) shows "on"; pulse 505 off; pulse 506 (rev) on.
  ClickControl(3);  // heater socket: on, awaiting the server
  Frame();
  EXPECT_TRUE(golden::MatchesGolden("elements", "window_onoff_rows", Read()));
  HXScroller& s = win_->GetList()->Scroller();
  s.JumpTo(s.Lowest());  // the last rows
  Frames(2);
  EXPECT_TRUE(golden::MatchesGolden("elements", "window_onoff_rows_end", Read()));
}

TEST_F(OnOff, ClickSendsTheToggledByteAndShowsPendingUntilTheServerAnswers) {
  const auto off = Picture(0);
  ClickControl(0);
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 501);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{1});
  EXPECT_TRUE(Control<HXSwitch>(0)->GetValue());
  EXPECT_TRUE(PendingBar(0));
  const auto on = Picture(0);
  EXPECT_NE(on, off);
  ServerByte(501, 1);
  EXPECT_FALSE(PendingBar(0));
  EXPECT_EQ(Picture(0), on);
  ServerByte(501, 0);  // changed elsewhere
  EXPECT_EQ(Picture(0), off);
  ClickControl(0);
  EXPECT_EQ(link_.changes.back().bytes, Bytes{1});
}

TEST_F(OnOff, ReverseSwapsThePicturesNotTheValueSent) {
  ServerByte(501, 1);
  const auto switchOn = Picture(0);
  const auto revAtZero = Picture(1);  // value 0 with rev shows "on"
  EXPECT_EQ(revAtZero, switchOn);
  ClickControl(1);
  EXPECT_EQ(link_.changes.back().sid, 502);
  EXPECT_EQ(link_.changes.back().bytes, Bytes{1});
  ServerByte(501, 0);
  EXPECT_EQ(Picture(1), Picture(0));  // now "off"
}

TEST_F(OnOff, ServerChangeWhileHeldThenClickTogglesFromTheNewValue) {
  const BiInt p = ControlPoint(0);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  ServerByte(501, 1);
  EXPECT_TRUE(Control<HXSwitch>(0)->GetValue());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_EQ(link_.changes.back().bytes, Bytes{0});
}

TEST_F(OnOff, ReleaseOutsideOrAfterADragDoesNotToggle) {
  const BiInt p = ControlPoint(2);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, RowTitlePoint(3), 0);
  EXPECT_TRUE(link_.changes.empty());

  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 15), 1);  // the list starts scrolling
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 30), 1);
  Ev()->_fireMouseMove(p, 1);  // back over the element
  Frame();
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_FALSE(Control<HXPower>(2)->GetValue());
}

TEST_F(OnOff, PulseIsOnExactlyWhileHeld) {
  struct Case {
    int row, sid;
    unsigned char held, rest;
  } cases[] = {{4, 505, 1, 0}, {5, 506, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    link_.changes.clear();
    HXPulse* pulse = Control<HXPulse>(c.row);
    ASSERT_NE(pulse, nullptr);
    const BiInt p = ControlPoint(c.row);
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
    EXPECT_TRUE(pulse->Shown());
    // Moving far away does not scroll the list: the key holds the pointer.
    Ev()->_fireMouseMove(BiInt(p.x, p.y - 100), 1);
    EXPECT_NEAR(win_->GetList()->GetCamera()->GetPosition()[1], 0.0f, 1e-6);
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(p.x, p.y - 100), 0);  // released elsewhere
    EXPECT_FALSE(pulse->Shown());
    ASSERT_EQ(link_.changes.size(), 2u);
    EXPECT_EQ(link_.changes[0].sid, c.sid);
    EXPECT_EQ(link_.changes[0].bytes, Bytes{c.held});
    EXPECT_EQ(link_.changes[1].bytes, Bytes{c.rest});
  }
}

TEST_F(OnOff, PulseIgnoresTheSecondaryButtonPress) {
  const BiInt p = ControlPoint(4);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_SECONDARY, p, 0);
  EXPECT_TRUE(link_.changes.empty());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_SECONDARY, p, 0);  // any release sends the rest value
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{0});
}

// A key held when its window goes away must not leave the output on.
TEST_F(OnOff, HeldPulseSendsItsRestValueWhenItsWindowIsDestroyed) {
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, ControlPoint(4), 0);
  ASSERT_EQ(link_.changes.size(), 1u);
  win_->Destroy();
  win_ = nullptr;
  Frame();
  ASSERT_EQ(link_.changes.size(), 2u);
  EXPECT_EQ(link_.changes[1].sid, 505);
  EXPECT_EQ(link_.changes[1].bytes, Bytes{0});
}

TEST_F(OnOff, HeldPulseSendsItsRestValueWhenItLosesTheCapture) {
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, ControlPoint(5), 0);  // rev: held sends 0
  ASSERT_EQ(link_.changes.size(), 1u);
  win_->GetList()->SetCaptureEvents(true);  // another window takes the pointer
  Frame();
  ASSERT_EQ(link_.changes.size(), 2u);
  EXPECT_EQ(link_.changes[1].sid, 506);
  EXPECT_EQ(link_.changes[1].bytes, Bytes{1});
  EXPECT_FALSE(Control<HXPulse>(5)->Held());
  win_->GetList()->SetCaptureEvents(false);
}

}  // namespace
