// Button, check box and arrow key: pressed tint, the check modes, kinds.
#include <gtest/gtest.h>

#include "WidgetScene.h"
#include "elements/HXButton.h"

namespace {

using Widgets = widgettest::WidgetScene;

// Each case clicks a new box twice and checks the state after each click. kCheck and kStar toggle,
// so two clicks end unchecked. kRadio latches, so the second click leaves it checked, and the bare
// mode 7 is expected to latch too.
TEST_F(Widgets, CheckBoxModes) {
  GLWindow* h = Holder();
  struct Case {
    int mode;
    bool afterOne, afterTwo;
  } cases[] = {
      {HXCheckBox::kCheck, true, false},
      {HXCheckBox::kRadio, true, true},
      {HXCheckBox::kStar, true, false},
      {7, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HXCheckBox* b = new HXCheckBox(200, 20, 40, L"Remember me", c.mode, h);
    Frame();
    const BiInt p = Centre(b);
    Click(p.x, p.y);
    EXPECT_EQ(b->GetChecked(), c.afterOne);
    Click(p.x, p.y);
    EXPECT_EQ(b->GetChecked(), c.afterTwo);
    // The frame after Destroy() lets the display pass drop this box before the next case puts its
    // own at the same coordinates.
    b->Destroy();
    Frame();
  }
}

TEST_F(Widgets, CheckBoxActsOnMouseClicksOnlyAfterItsOwnPress) {
  GLWindow* h = Holder();
  HXCheckBox* b = new HXCheckBox(200, 20, 40, nullptr, HXCheckBox::kCheck, h);
  Frame();
  const BiInt p = Centre(b);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_SECONDARY, p, 0);
  EXPECT_FALSE(b->GetPressed());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_SECONDARY, p, 0);  // a click, but not after a primary press
  EXPECT_FALSE(b->GetChecked());
  // A touch carries no button, so it counts as a press by itself: down sets pressed, up checks the
  // box and clears pressed.
  Ev()->_fireTouchDown(1, p, 0);
  EXPECT_TRUE(b->GetPressed());
  Ev()->_fireTouchUp(1, p, 0);
  EXPECT_TRUE(b->GetChecked());
  EXPECT_FALSE(b->GetPressed());
}

TEST_F(Widgets, ButtonIsTintedWhilePressed) {
  GLWindow* h = Holder();
  HXButton* b = new HXButton(120, 20, 100, L"Connect", h);
  Frame();
  EXPECT_EQ(b->GetSize().y, HXButton::GetButtonHeight());
  // The equality above would also hold if both heights were 0.
  ASSERT_GT(HXButton::GetButtonHeight(), 0);
  const BiInt p = Centre(b);
  Frame();
  const FrameImage up = Read();
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_TRUE(b->GetPressed());
  Frame();
  const FrameImage down = Read();
  const int x = b->GetScreenRect().left + 3;  // on the face, clear of the caption
  // Copies three bytes per pixel, leaving alpha out. Vectors compare by content, while bare
  // pointers into two images would always differ.
  EXPECT_NE(std::vector<uint8_t>(up.At(x, p.y), up.At(x, p.y) + 3),
            std::vector<uint8_t>(down.At(x, p.y), down.At(x, p.y) + 3));
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_FALSE(b->GetPressed());
}

TEST_F(Widgets, ArrowKeyKinds) {
  GLWindow* h = Holder();
  HXLRPlus* k = new HXLRPlus(20, 60, 60, 40, h);
  EXPECT_EQ(k->GetType(), HXLRPlus::kLeft);
  for (int kind : {HXLRPlus::kNone, HXLRPlus::kRight, HXLRPlus::kPlus}) {
    k->SetType(kind);
    EXPECT_EQ(k->GetType(), kind);
  }
  // The kind must still be kPlus, the last one the loop set, so the loop's order matters here.
  k->SetType(3);
  k->SetType(-2);
  EXPECT_EQ(k->GetType(), HXLRPlus::kPlus);
  Frame();
  const BiInt p = Centre(k);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_TRUE(k->GetPressed());
  // Releasing a different button than the one pressed still ends the press.
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_SECONDARY, p, 0);
  EXPECT_FALSE(k->GetPressed());
}

}  // namespace
