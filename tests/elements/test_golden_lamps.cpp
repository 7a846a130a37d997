// Reference images of the RGB lamp and the weekly program, built twice like
// the other element references: on the 320 × 480 stage and on the tall
// panel's 480 × 800 stage (elements_big_tests). On both, the lamp's presets
// lie inside the element.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "LampScene.h"
#include "elements/HXChrThermo.h"
#include "elements/HXRGB.h"
#include "elements/HXRGBPreset.h"
#include "ui/HXMenu.h"

namespace {

std::string Name(const char* what) {
  return std::string(what) + "_" + std::to_string(stagetest::kStageWidth) + "x" +
         std::to_string(stagetest::kStageHeight);
}

#if OXA_STAGE_HEIGHT > 640
#define LampLooks LampLooksTall
#endif

class LampLooks : public lamptest::Scene {
 protected:
  void TearDown() override {
    lamptest::Scene::TearDown();
    HXDEF::hxwin_fx = false;
  }
  // Lets every menu and window transition finish on the test clock.
  void Settle() {
    for (int i = 0; i < 12; ++i) {
      clock_.Advance(100);
      Frame();
    }
  }
  void ClickIcon(HXMenu* m, size_t i) {
    ASSERT_NE(m, nullptr);
    ASSERT_LT(i, m->GetIconCount());
    const GLRect r = m->GetScreenRect();
    const hxmenu::Column& c = m->Column();
    ClickAt(BiInt((r.left + r.right) / 2, r.top + c.topOffset + static_cast<int>(i) * c.iconHeight + c.iconHeight / 2));
    Settle();
  }
  // Pixels of `rect` that differ (by more than a rounding step) between two frames.
  static int Differing(const FrameImage& a, const FrameImage& b, const GLRect& rect) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        const uint8_t *p = a.At(x, y), *q = b.At(x, y);
        if (!p || !q) continue;
        for (int c = 0; c < 3; ++c)
          if (std::abs(p[c] - q[c]) > 2) {
            ++n;
            break;
          }
      }
    return n;
  }
};

// A window opened from a submenu of brightly tinted icons lies over them: with
// the submenu drawn underneath or not, not one pixel of the window changes
// (the lamp's presets and the empty area below a window's last row included).
TEST_F(LampLooks, AWindowOverASubmenuShowsNothingOfIt) {
  HXDEF::hxwin_fx = false;
  const int iw = HXDEF::hxicon_width;
  HXMenu* main = new HXMenu(iw, stagetest::kStageHeight, (stagetest::kStageWidth - iw) >> 1, 0, root_, true);
  Frames(2);
  ClickIcon(main, 4);  // "Tinted"
  HXMenu* sub = HXMenu::gMenu;
  ASSERT_NE(sub, nullptr);
  for (size_t icon : {0, 1}) {  // the lamp, and a window of one short row
    SCOPED_TRACE(icon);
    ClickIcon(sub, icon);
    ASSERT_NE(HXMenu::gWin, nullptr);
    ASSERT_EQ(HXMenu::gMenu, sub);
    const GLRect w = HXMenu::gWin->GetScreenRect();
    const GLRect s = sub->GetScreenRect();
    ASSERT_TRUE(w.left < s.right && s.left < w.right && w.top < s.bottom && s.top < w.bottom)
        << "the window does not cover the submenu";
    const FrameImage over = Read();
    sub->SetVisible(false);
    Frame();
    const FrameImage bare = Read();
    sub->SetVisible(true);
    EXPECT_EQ(Differing(over, bare, w), 0) << "the submenu shows through the window";
    // Closed by its title bar: back to the submenu.
    ClickAt(BiInt(w.left + 60, w.top + 5));
    Settle();
    ASSERT_EQ(HXMenu::gWin, nullptr);
  }
}

TEST_F(LampLooks, RgbLampWithPresets) {
  Open(lamptest::kLamp);
  HXRGB* lamp = Control<HXRGB>();
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(lamp->GetPreset(11), nullptr);
  const unsigned char colours[][4] = {{255, 0, 0, 255},  {255, 160, 0, 255}, {240, 240, 240, 255},
                                      {0, 200, 80, 255}, {40, 90, 255, 255}, {160, 0, 255, 255}};
  for (int i = 0; i < 6; ++i) HXData::DispatchServerValue(10001 + i * 2, colours[i], 4);
  const unsigned char lampColour[4] = {255, 140, 40, 255};
  HXData::DispatchServerValue(lamptest::kLampSid, lampColour, 4);
  Frames(3);

  const GLRect r = lamp->GetScreenRect();
  for (int i = 0; i < HXRGB::kPresets; ++i) {
    SCOPED_TRACE(i);
    const GLRect p = lamp->GetPreset(i)->GetScreenRect();
    EXPECT_GE(p.left, r.left);
    EXPECT_LE(p.right, r.right) << "a preset reaches past the element";
  }
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("rgb_lamp"), Read()));
}

TEST_F(LampLooks, WeeklyProgramPage) {
  Open(lamptest::kWeek);
  HXChrThermo* week = Control<HXChrThermo>();
  ASSERT_NE(week, nullptr);
  std::vector<unsigned char> b(673);
  b[0] = 1;
  for (int i = 0; i < 168; ++i) {
    const int h = i % 24;
    const float t = h >= 7 && h < 22 ? 21.0f - (h % 3) * 0.5f : 16.5f;
    std::memcpy(&b[1 + 4 * i], &t, 4);
  }
  HXData::DispatchServerValue(lamptest::kWeekSid, b.data(), 673);
  Frames(3);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("chrono_week"), Read()));
}

}  // namespace
