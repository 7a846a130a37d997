// A wall panel whose stage scale is capped (a 7-inch 1024 x 600 panel draws
// at most 1.25) grows its smallest touch targets and its text instead: the
// lamp's presets, the weekly program's day tabs and a drop-down's field take
// presses over the least target size, where a desk's layout has them small.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DescriptionScene.h"
#include "elements/HXChrTDay.h"
#include "elements/HXComboBox.h"
#include "elements/HXComboScroll.h"
#include "elements/HXComboWin.h"
#include "elements/HXChrThermo.h"
#include "elements/HXDropDown.h"
#include "elements/HXRGB.h"
#include "elements/HXRGBPreset.h"
#include "elements/HXShutter.h"
#include "ui/HXMenu.h"

namespace {

// The least target and text of that panel at "wall" (app/HXStagePlace.h).
constexpr int kWallTarget = 49, kWallText = 17;

class WallTargets : public elementtest::DescriptionScene, public ::testing::WithParamInterface<bool> {
 protected:
  WallTargets() : DescriptionScene("wall.xml") {}
  void SetUp() override {
    HXDEF::hxtouch_min = Wall() ? kWallTarget : 0;
    HXDEF::hxtext_min = Wall() ? kWallText : 0;
    HXDEF::hx_init(stagetest::kStageWidth, stagetest::kStageHeight);
    DescriptionScene::SetUp();
  }
  void TearDown() override {
    DescriptionScene::TearDown();
    HXDEF::hxtouch_min = HXDEF::hxtext_min = 0;
    HXDEF::hx_init(stagetest::kStageWidth, stagetest::kStageHeight);
  }
  static bool Wall() { return GetParam(); }
  // With OXA_GALLERY_DIR set, the frame as a PNG there, to look at.
  void Keep(const char* name) {
    const char* dir = std::getenv("OXA_GALLERY_DIR");
    if (!dir || !*dir) return;
    Frame();
    SavePng(Read(), std::string(dir) + "/" + name + (Wall() ? "_wall.png" : "_desk.png"), nullptr);
  }
  template <class T>
  T* Control() {
    return dynamic_cast<T*>(win_->GetList()->GetRow(0)->GetControl());
  }
  // A point `dy` pixels below the top of a window, `dx` right of its left edge.
  static BiInt Near(const GLWindow* w, int dx, int dy) {
    const GLRect r = w->GetScreenRect();
    return BiInt(r.left + dx, r.top + dy);
  }
};

}  // namespace

TEST_P(WallTargets, APresetTakesAPressOverTheLeastTarget) {
  OpenWindow(100);
  // The first shared preset (parameter 10001) holds red.
  const unsigned char red[4] = {255, 0, 0, 255};
  HXData::DispatchServerValue(10001, red, 4);
  HXRGB* lamp = Control<HXRGB>();
  ASSERT_NE(lamp, nullptr);
  HXRGBPreset* first = lamp->GetPreset(0);
  ASSERT_NE(first, nullptr);
  const BiInt s = first->GetSize();
  // The most a preset may have: six across the lamp, two rows in the area.
  const int room = std::min(lamp->GetSize().x / 6 - 4, HXDEF::hxrgb_presetsarea_height / 2 - 4);
  if (Wall()) {
    EXPECT_GE(std::min(s.x, s.y), std::min(kWallTarget, room)) << s.x << "x" << s.y;
    ASSERT_GT(s.y, 36);
  } else {
    EXPECT_LT(s.y, 36) << "a desk's presets are their picture's size";
  }
  Keep("lamp");
  // 36 pixels below the preset's top: inside a wall panel's preset only.
  ClickAt(Near(first, s.x / 2, 36));
  Frames(2);
  const VRGBA c = lamp->GetColor();
  EXPECT_EQ(c.r > 200 && c.g < 50 && c.b < 50, Wall()) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_P(WallTargets, ADayTabTakesAPressOverTheLeastTarget) {
  OpenWindow(200);
  HXChrThermo* week = Control<HXChrThermo>();
  ASSERT_NE(week, nullptr);
  HXChrTDay* tuesday = week->GetDay(1);
  ASSERT_NE(tuesday, nullptr);
  EXPECT_EQ(tuesday->GetSize().y >= kWallTarget, Wall());
  Keep("week");
  ClickAt(Near(tuesday, tuesday->GetSize().x / 2, 40));
  Frames(2);
  EXPECT_EQ(week->GetSelectedDay() == 1, Wall());
}

TEST_P(WallTargets, ADropDownsFieldAndTheTextGrow) {
  OpenWindow(300);
  HXDropDown* dd = Control<HXDropDown>();
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->GetSize().y >= kWallTarget, Wall()) << dd->GetSize().y;
  EXPECT_EQ(HXDEF::hxwtitle_height >= kWallText, Wall());
}

// A press a little short of two least targets below the open list's top is on
// its second item only where the items are at least the least target tall.
TEST_P(WallTargets, AListItemIsAtLeastTheLeastTarget) {
  OpenWindow(300);
  HXComboBox* combo = Control<HXDropDown>()->GetCombo();
  ASSERT_NE(combo, nullptr);
  ClickAt(Near(combo, combo->GetSize().x / 2, combo->GetSize().y / 2));
  Frame();
  HXComboWin* popup = combo->GetPopup();
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(HXDEF::hxanim_time / 8);
    Frame();
  }
  HXComboScroll* list = popup->GetList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRowHeight() >= kWallTarget, Wall()) << list->GetRowHeight();
  Keep("list");
  ClickAt(Near(list, list->GetSize().x / 2, 2 * kWallTarget - 6));
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(HXDEF::hxanim_time / 8);
    Frame();
  }
  EXPECT_EQ(combo->GetShownText() == L"On", Wall());
}

// The main menu's back arrow, over the strip at the stage's top left: a press
// just below its picture closes the open window only where the arrow reaches
// the least target.
TEST_P(WallTargets, TheMenusBackArrowIsAtLeastTheLeastTarget) {
  new HXMenu(HXDEF::hxicon_width, stagetest::kStageHeight, (stagetest::kStageWidth - HXDEF::hxicon_width) >> 1, 0,
             root_, true);
  Frames(2);
  // The first of the four icons, in the middle of the plain column.
  const int top = (stagetest::kStageHeight - 4 * HXDEF::hxicon_height) / 2;
  ClickAt(BiInt(stagetest::kStageWidth / 2, top + HXDEF::hxicon_height / 2));
  for (int i = 0; i < 12; ++i) {
    clock_.Advance(100);
    Frame();
  }
  ASSERT_NE(HXMenu::gWin, nullptr);
  Keep("menu");
  ClickAt(BiInt(HXDEF::hxsize_left / 2, kWallTarget - 3));
  for (int i = 0; i < 12; ++i) {
    clock_.Advance(100);
    Frame();
  }
  EXPECT_EQ(HXMenu::gWin == nullptr, Wall());
}

// A press on a window's title bar asks to close it: one a little short of the
// least target below the window's top is on the bar only at wall.
TEST_P(WallTargets, TheTitleBarIsAtLeastTheLeastTarget) {
  OpenWindow(300);
  int asked = 0;
  win_->SetOnDestroyClick([](HXWinBase*, void* n) { ++*static_cast<int*>(n); }, &asked);
  EXPECT_EQ(win_->GetClientArea().top >= kWallTarget, Wall()) << win_->GetClientArea().top;
  Keep("title");
  ClickAt(Near(win_, 30, kWallTarget - 4));
  Frames(1);
  EXPECT_EQ(asked == 1, Wall()) << asked;
}

// The shutter's keys are thirds of its width: a press a little short of the
// least target from its left end is on the down key only at wall.
TEST_P(WallTargets, AShutterKeyIsAtLeastTheLeastTarget) {
  OpenWindow(400);
  HXShutter* blind = Control<HXShutter>();
  ASSERT_NE(blind, nullptr);
  EXPECT_EQ(blind->GetSize().x / 3 >= kWallTarget, Wall()) << blind->GetSize().x;
  ClickAt(Near(blind, kWallTarget - 4, blind->GetSize().y / 2));
  Frames(1);
  ASSERT_FALSE(link_.changes.empty()) << "the click sent nothing";
  const bool down = link_.changes.back().bytes == std::vector<unsigned char>{HXShutter::kDown};
  EXPECT_EQ(down, Wall());
}

INSTANTIATE_TEST_SUITE_P(DeskAndWall, WallTargets, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Wall" : "Desk"; });
