// An idle stage costs nothing: the display thread sleeps while nothing
// happens, draws and swaps a frame only when something changed, and paces
// frames only while something moves. Each kind of change (a value from the
// server, a notice, a click, an animation, the caret's blink) shows on the
// first frame drawn after it. Waits watch the loop (asleep, rounds, frames)
// and the display loop's own timers, never wall-clock sleeps.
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
  // Waits until the stage settles: the display thread asleep, with neither a
  // frame nor a round between `polls` observations in a row, and (unless a
  // blinking caret keeps one waiting) no wake-up still to come, such as the
  // one a closed login window's caret left behind.
  // Uses no window lock (taking it from here would itself ask for a frame).
  static bool WaitIdle(uint64_t polls = 10, bool wakeMayPend = false, int ms = 10000) {
    uint64_t drawn = raster.FramesDrawn(), rounds = raster.Rounds(), quiet = 0;
    return WaitFor(
        [&] {
          const bool asleep = VRedraw::Sleeping() && (wakeMayPend || !VRedraw::WakePending());
          if (!asleep || raster.FramesDrawn() != drawn || raster.Rounds() != rounds) {
            drawn = raster.FramesDrawn();
            rounds = raster.Rounds();
            quiet = 0;
            return false;
          }
          return ++quiet >= polls;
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

// A second of an idle menu, measured by the display loop's own timer: no
// frame is swapped and the loop goes round only for that timer (it slept),
// where pacing would have made sixty rounds.
TEST_F(DrawOnDemand, AnIdleMenuSleepsAndSwapsNoFrameForASecond) {
  ASSERT_NE(MenuOnIdleStage(), nullptr);
  const int swaps = Display::Get().Ctx().SwapCount();
  const uint64_t rounds = raster.Rounds();
  std::atomic<bool> second{false};
  GLWindow::gWinMng.After(1000, [&] { second = true; });
  ASSERT_TRUE(WaitFor([&] { return second.load(); }, 5000));
  EXPECT_EQ(Display::Get().Ctx().SwapCount(), swaps);
  // One round when the timer was set, one when it fell due (two spare, for a
  // heartbeat of the session).
  EXPECT_LE(raster.Rounds() - rounds, 4u) << "the idle loop went round instead of sleeping";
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
  // While it moved, every round drew (a few rounds for the click's input and
  // work that changed nothing aside), however slow the machine: the loop
  // paced the slide's frames and slept after it.
  const uint64_t frames = raster.FramesDrawn() - drawnBefore;
  const uint64_t moving = raster.Rounds() - roundsBefore;
  EXPECT_GE(frames, 3u) << "the slide was not drawn frame by frame";
  EXPECT_GE(frames + 5, moving) << frames << " frames in " << moving << " rounds of the slide";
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

  // A click on the switch: toggled and waiting for the server. The press is
  // settled first: on a busy machine it may be drawn alone, a frame that need
  // not look different, and the toggle comes with the release.
  ASSERT_TRUE(WaitIdle());
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(sw.x, sw.y), 0);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  ASSERT_TRUE(WaitIdle());
  before = IdleFrame();
  after = FirstFrameAfter([&] {
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(sw.x, sw.y), 0);
    EXPECT_TRUE(e2e::DisplayCaughtUp());
  });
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
  // Settled between two blinks (a blink is half a second).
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
  // Between the blinks the loop slept: it went round only for the frames it
  // drew (and a spare one), not thirty times a blink.
  EXPECT_LE(roundsBetween, framesBetween + 2) << "the loop went round between blinks instead of sleeping";
}
