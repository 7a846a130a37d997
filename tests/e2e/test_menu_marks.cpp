// The demo's main column is longer than the stage: a mark at its bottom says
// that icons follow; scrolled to its end, the mark is at the top instead.
#include "e2e/E2EProgram.h"

namespace {

using e2e::Locked;
using e2e::WaitFor;

class MenuMarks : public e2e::Program {};

// Whether a pixel in the middle band of rows [top, bottom) is the accent.
bool AccentIn(const FrameImage& f, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = f.width / 2 - 4; x <= f.width / 2 + 4; ++x) {
      const uint8_t* p = f.At(x, y);
      if (p[2] > 200 && p[0] < 90 && p[1] > 120 && p[1] < 200) return true;
    }
  return false;
}

}  // namespace

TEST_F(MenuMarks, AMarkWhereIconsContinuePastTheView) {
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, HXSettings()));
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; }));
  ClickWindow(Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !menu->Animating(); }));
  ASSERT_TRUE(e2e::Display::Get().Rest());
  EXPECT_TRUE(Locked([&] { return menu->MoreBelow(); }));
  EXPECT_FALSE(Locked([&] { return menu->MoreAbove(); }));
  FrameImage f = e2e::Display::Get().NextFrame();
  EXPECT_TRUE(AccentIn(f, f.height - 24, f.height)) << "no mark at the bottom";
  EXPECT_FALSE(AccentIn(f, 0, 24)) << "a mark at the top of an unscrolled column";

  const BiInt over = Locked([&] { return e2e::Centre(menu); });
  for (int i = 0; i < 60 && Locked([&] { return menu->MoreBelow(); }); ++i) {
    Ev()->_fireMouseWheel(over, 0, -1.0f, 0);
    ASSERT_TRUE(e2e::DisplayCaughtUp());
  }
  ASSERT_TRUE(WaitFor([&] { return !menu->Animating(); }));
  ASSERT_TRUE(e2e::Display::Get().Rest());
  EXPECT_FALSE(Locked([&] { return menu->MoreBelow(); })) << "the wheel never reached the column's end";
  EXPECT_TRUE(Locked([&] { return menu->MoreAbove(); }));
  f = e2e::Display::Get().NextFrame();
  EXPECT_FALSE(AccentIn(f, f.height - 24, f.height)) << "a mark at the bottom of the column's end";
  EXPECT_TRUE(AccentIn(f, 0, 24)) << "no mark at the top";
}
