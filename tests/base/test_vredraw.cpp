// Whether the next frame must be drawn: marks, frame-scoped suppression,
// wake-ups on the wrapping millisecond clock, and running animations.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/VRedraw.h"
#include "base/vAnimation.h"

namespace {

// The generation the display last drew, caught up with everything so far
// (the loop's view after a frame).
uint64_t drawnNow() {
  const uint64_t g = VRedraw::Generation();
  while (VRedraw::FrameNeeded(g, 0)) {
  }  // consume a due wake-up, if any
  return g;
}

TEST(RedrawTest, MarksCountExceptTheDrawingThreadsOwnWhileItDraws) {
  const uint64_t g = drawnNow();
  EXPECT_FALSE(VRedraw::FrameNeeded(g, 0));
  VRedraw::Mark();
  EXPECT_TRUE(VRedraw::FrameNeeded(g, 0));

  const uint64_t g2 = drawnNow();
  {
    VRedraw::FrameScope frame;
    VRedraw::Mark();  // what drawing code sets is in the frame being drawn
    EXPECT_FALSE(VRedraw::FrameNeeded(g2, 0));
    std::thread other([] { VRedraw::Mark(); });  // another thread's change counts
    other.join();
    EXPECT_TRUE(VRedraw::FrameNeeded(g2, 0));
    const uint64_t g3 = VRedraw::Generation();
    VRedraw::RequestFrame();  // a change only the next pass shows
    EXPECT_TRUE(VRedraw::FrameNeeded(g3, 0));
  }
  const uint64_t g4 = drawnNow();
  VRedraw::Mark();  // after the frame, marks count again
  EXPECT_TRUE(VRedraw::FrameNeeded(g4, 0));
}

TEST(RedrawTest, TheEarliestWakeUpIsDueOnceAcrossTheClockWrap) {
  struct Case {
    std::vector<uint32_t> wakes;
    uint32_t notYet, due;
  } cases[] = {
      {{1000}, 999, 1000},
      {{1500, 1000}, 999, 1000},  // a later request never postpones an earlier one
      {{1000, 1500}, 999, 1000},
      {{0xFFFFFFF0u + 40}, 0xFFFFFFF0u, 24},  // due after the 32-bit clock wrapped
  };
  for (const Case& c : cases) {
    const uint64_t g = drawnNow();
    for (uint32_t w : c.wakes) VRedraw::WakeAt(w);
    EXPECT_FALSE(VRedraw::FrameNeeded(g, c.notYet)) << c.notYet;
    EXPECT_TRUE(VRedraw::WakePending()) << "one not yet due still waits";
    EXPECT_TRUE(VRedraw::FrameNeeded(g, c.due)) << c.due;
    EXPECT_FALSE(VRedraw::WakePending()) << "the frame it asked for was drawn";
    EXPECT_FALSE(VRedraw::FrameNeeded(g, c.due)) << "a wake-up is used once";
  }
}

TEST(RedrawTest, PlayingAnimationsAskForEveryFrame) {
  const int before = vAnimation::PlayingCount();
  const uint64_t g = drawnNow();
  {
    vAnimation a;
    a.SetPoints(0.0f, 1.0f);
    a.SetDuration(100);
    a.Start(1000);
    EXPECT_EQ(vAnimation::PlayingCount(), before + 1);
    EXPECT_TRUE(VRedraw::FrameNeeded(VRedraw::Generation(), 0)) << "every frame while it plays";
    a.Start(1010);  // restarting does not count twice
    EXPECT_EQ(vAnimation::PlayingCount(), before + 1);
    vAnimation copy = a;  // a copy plays too
    EXPECT_EQ(vAnimation::PlayingCount(), before + 2);
    EXPECT_FLOAT_EQ(a.GetPoint(1200), 1.0f);  // reaching its end stops it
    EXPECT_EQ(vAnimation::PlayingCount(), before + 1);
    vAnimation playing;
    playing.Start(0);
    copy = vAnimation();  // assigning a stopped one stops the copy
    EXPECT_EQ(vAnimation::PlayingCount(), before + 1);
    EXPECT_TRUE(g != VRedraw::Generation()) << "a start asks for its first frame";
  }  // a playing animation destroyed stops counting
  EXPECT_EQ(vAnimation::PlayingCount(), before);
}

}  // namespace
