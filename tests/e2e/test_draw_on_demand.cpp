// An idle stage costs nothing: the display loop keeps its pace but draws and
// swaps a frame only when something changed. Each kind of change (a value
// from the server, a notice, a click, an animation, the caret's blink) shows
// on the first frame drawn after it. Waits count the loop's rounds (one per
// period, drawn or not), never wall-clock sleeps.
#include "e2e/E2EProgram.h"

namespace {

using e2e::Display;
using e2e::Session;
using e2e::WaitFor;

// Pixels that differ between two frames of the same size.
size_t differing(const FrameImage& a, const FrameImage& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
  return n;
}

class DrawOnDemand : public Session {
 protected:
  // Waits until `rounds` rounds of the loop went by (bounded).
  static bool WaitRounds(uint64_t rounds, int ms = 5000) {
    const uint64_t until = raster.Rounds() + rounds;
    return WaitFor([&] { return raster.Rounds() >= until; }, ms);
  }
  // Waits until the stage settles: `rounds` rounds in a row without a frame
  // and (unless a blinking caret keeps one waiting) without a wake-up still to
  // come, such as the one a closed login window's caret left behind. The
  // rounds count from the last one seen pending: the frame a wake-up asks for
  // is drawn just after it stops being pending.
  // Uses no window lock (taking it from here would itself ask for a frame).
  static bool WaitIdle(uint64_t rounds = 10, bool wakeMayPend = false, int ms = 10000) {
    uint64_t drawn = raster.FramesDrawn(), since = raster.Rounds();
    return WaitFor(
        [&] {
          if (raster.FramesDrawn() != drawn || (!wakeMayPend && VRedraw::WakePending())) {
            drawn = raster.FramesDrawn();
            since = raster.Rounds();
            return false;
          }
          return raster.Rounds() >= since + rounds;
        },
        ms);
  }
  // The picture of the settled stage (one frame forced for it).
  static FrameImage IdleFrame() {
    FrameImage f = Display::Get().NextFrame();
    EXPECT_TRUE(WaitIdle());
    return f;
  }
  // Makes a change on a settled stage; the first frame drawn after it.
  template <typename Change>
  static FrameImage FirstFrameAfter(Change change, int ms = 5000) {
    Display::Get().Arm();
    change();
    FrameImage f;
    EXPECT_TRUE(Display::Get().Take(&f, ms)) << "no frame was drawn after the change";
    return f;
  }
  HXMenu* MenuOnIdleStage() {
    StartSim();
    if (HasFatalFailure()) return nullptr;
    HXMenu* menu = OpenAndLogIn();
    if (menu) {
      EXPECT_TRUE(WaitIdle(20)) << "the menu never settles";
    }
    return menu;
  }
};

}  // namespace

TEST_F(DrawOnDemand, AnIdleMenuSwapsNoFrameForASecond) {
  ASSERT_NE(MenuOnIdleStage(), nullptr);
  const int swaps = Display::Get().Ctx().SwapCount();
  ASSERT_TRUE(WaitRounds(60));  // a second at 60 frames per second
  EXPECT_EQ(Display::Get().Ctx().SwapCount(), swaps);
  EXPECT_GE(raster.Rounds(), 60u) << "the loop kept its pace";
}

TEST_F(DrawOnDemand, ServerValueNoticeClickAndAnimationShowOnTheNextFrame) {
  HXMenu* menu = MenuOnIdleStage();
  ASSERT_NE(menu, nullptr);

  // An animation: the Lights window slides in; frames run while it moves,
  // then stop again.
  FrameImage before = IdleFrame();
  const uint64_t drawnBefore = raster.FramesDrawn(), roundsBefore = raster.Rounds();
  const FrameImage sliding = FirstFrameAfter([&] { Click(160, 240 - 51); });
  EXPECT_GT(differing(before, sliding), 0u) << "the click on the icon did not show";
  ASSERT_TRUE(WaitFor([] { return HXMenu::gWin != nullptr; }));
  ASSERT_TRUE(WaitIdle(20)) << "frames never stop after the slide";
  // While it moved, every round drew (the idle tail of at least 20 rounds,
  // and a round or two of polling, aside), however slow the machine.
  const uint64_t frames = raster.FramesDrawn() - drawnBefore;
  const uint64_t moving = raster.Rounds() - roundsBefore - 20;
  EXPECT_GE(frames, 3u) << "the slide was not drawn frame by frame";
  EXPECT_GE(frames + 3, moving) << frames << " frames in " << moving << " rounds of the slide";
  GLRect wr;
  {
    hxshell::WinLock lock;
    ASSERT_NE(HXMenu::gWin, nullptr);
    wr = HXMenu::gWin->GetScreenRect();
  }
  const BiInt sw = FirstSwitch(wr);

  // A value from the server (as a device would change it).
  before = IdleFrame();
  FrameImage after = FirstFrameAfter([&] { ASSERT_TRUE(sim_.Control("set 5 01")); });
  EXPECT_GT(differing(before, after), 0u) << "the server's value did not show";

  // A click on the switch: toggled and waiting for the server.
  ASSERT_TRUE(WaitIdle());
  before = IdleFrame();
  after = FirstFrameAfter([&] { Click(sw.x, sw.y); });
  EXPECT_GT(differing(before, after), 0u) << "the click did not show";
  ASSERT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=5 value=00"), 0);

  // A notice from the server.
  ASSERT_TRUE(WaitIdle());
  before = IdleFrame();
  after = FirstFrameAfter([&] { ASSERT_TRUE(sim_.Control("info 1 boiler pressure low")); });
  EXPECT_GT(differing(before, after), 1000u) << "the notice did not show";
}

TEST_F(DrawOnDemand, TheCaretBlinksWithOneFramePerBlink) {
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->IsReady() && login->GetEnabled(); }));
  ClickWindow(login->GetField(HXLogIn::kUser));
  // Settled between two blinks (a blink is half a second: 30 rounds).
  ASSERT_TRUE(WaitIdle(10, /*wakeMayPend=*/true));
  // Two blinks in a row: each is one frame, and nothing is drawn between.
  Display::Get().Arm();
  FrameImage first;
  ASSERT_TRUE(Display::Get().Take(&first, 3000));
  const uint64_t rounds = raster.Rounds(), drawn = raster.FramesDrawn();
  Display::Get().Arm();
  FrameImage second;
  ASSERT_TRUE(Display::Get().Take(&second, 3000)) << "the caret stopped blinking";
  EXPECT_GT(differing(first, second), 0u) << "the blink did not change the picture";
  const uint64_t framesBetween = raster.FramesDrawn() - drawn, roundsBetween = raster.Rounds() - rounds;
  EXPECT_LE(framesBetween, 2u) << "frames were drawn between two blinks";
  // Rounds went by without a frame between the blinks, so they do not come
  // every frame. How many depends on the machine's speed (a loaded machine
  // makes fewer rounds in the same half second), so only "some" is asked.
  EXPECT_GE(roundsBetween, framesBetween + 3) << "blinks come with every frame";
}
