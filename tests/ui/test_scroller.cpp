// Drag, sweep and bounce of the scroller on a controllable clock: positions after
// an animation are exact numbers, no test sleeps.
#include <gtest/gtest.h>

#include <vector>

#include "model/HXDEF.h"
#include "ui/HXScroller.h"
#include "ui/TestClock.h"

namespace {

// Records what the scroller asks of its window.
struct FakeHost : HXScroller::Host {
  std::vector<float> moves;
  bool busy = false;
  bool captured = false;
  int dragStarts = 0;
  int rests = 0;
  void ScrollTo(float y) override { moves.push_back(y); }
  bool ScrollCaptureBusy() override { return busy; }
  void ScrollCapture(bool take) override { captured = take; }
  void ScrollDragStarted() override { ++dragStarts; }
  void ScrollRest() override { ++rests; }
};

class Scroller : public ::testing::Test {
 protected:
  void SetUp() override {
    HXDEF::hx_init(320, 480);
    clock_.Install();
  }
  void TearDown() override { clock_.Uninstall(); }

  // A 300-pixel list with 420 pixels of rows: lowest camera y −0.8.
  void make(const HXScroller::Options& o = HXScroller::Options()) {
    s_.reset(new HXScroller(o));
    s_->SetHost(&host_);
    s_->SetGeometry(300, 420);
  }
  // Runs frames until nothing plays (at most ten seconds of frames).
  void settle() {
    for (int i = 0; i < 600 && s_->Animating(); ++i) {
      clock_.Advance(16);
      s_->Frame();
    }
  }
  float px(int pixels) const { return pixels * (2.0f / 300.0f); }

  testclock::Clock clock_;
  FakeHost host_;
  std::unique_ptr<HXScroller> s_;
};

TEST_F(Scroller, MoveThresholdSeparatesPressFromDrag) {
  make();
  s_->Press(100);
  EXPECT_FALSE(s_->Move(100 - HXDEF::hxmove_threshold));  // exactly the threshold: still a press
  EXPECT_EQ(host_.dragStarts, 0);
  EXPECT_TRUE(s_->Move(100 - HXDEF::hxmove_threshold - 1));
  EXPECT_EQ(host_.dragStarts, 1);
  EXPECT_TRUE(host_.captured);
  // The content follows the pointer: 11 pixels up.
  EXPECT_FLOAT_EQ(s_->CameraY(), -px(11));
}

TEST_F(Scroller, DragWaitsWhileAnotherWindowHoldsTheCapture) {
  make();
  host_.busy = true;
  s_->Press(100);
  EXPECT_FALSE(s_->Move(80));
  EXPECT_FALSE(s_->Dragging());
  host_.busy = false;
  EXPECT_TRUE(s_->Move(79));  // the next move tries again
  EXPECT_FLOAT_EQ(s_->CameraY(), -px(21));
}

TEST_F(Scroller, QuickReleaseSweepsByKind) {
  struct Case {
    bool touch;
    int pixels;
  } cases[] = {{true, 24}, {false, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch);
    make();
    s_->Press(200);
    s_->Move(180);
    s_->Move(174);  // last step: 6 pixels
    const float y = s_->CameraY();
    EXPECT_FLOAT_EQ(y, -px(26));
    s_->Release(c.touch);
    EXPECT_TRUE(s_->Animating());
    clock_.Advance(HXDEF::hxsweep_time);
    s_->Frame();
    EXPECT_NEAR(s_->CameraY(), y - px(c.pixels), 1e-5);
    settle();
  }
}

TEST_F(Scroller, SlowReleaseStopsAndFades) {
  make();
  s_->Press(200);
  s_->Move(180);
  s_->Move(175);  // a 5-pixel step is not a sweep
  s_->Release(false);
  EXPECT_FALSE(s_->Animating());
  EXPECT_EQ(host_.rests, 1);
  EXPECT_FLOAT_EQ(s_->CameraY(), -px(25));
}

TEST_F(Scroller, PullPastEitherEndBouncesBack) {
  struct Case {
    int from, to;
    float limit;
  } cases[] = {
      {100, 160, 0.0f},   // pulled down past the top
      {290, 100, -0.8f},  // pushed up past the bottom (190 > 120)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    make();
    host_.rests = 0;
    s_->Press(c.from);
    s_->Move(c.to);
    s_->Release(true);
    ASSERT_TRUE(s_->Animating());
    clock_.Advance(static_cast<int>(HXDEF::hxanim_time / 6.0f));
    s_->Frame();
    EXPECT_NEAR(s_->CameraY(), c.limit, 1e-6);
    EXPECT_FALSE(s_->Animating());
    EXPECT_EQ(host_.rests, 1);  // at rest: the indicator fades
  }
}

TEST_F(Scroller, ContentThatFitsAlwaysSpringsBack) {
  s_.reset(new HXScroller());
  s_->SetHost(&host_);
  s_->SetGeometry(300, 200);
  EXPECT_EQ(s_->Lowest(), 0.0f);
  s_->Press(200);
  s_->Move(150);
  s_->Release(false);
  settle();
  EXPECT_NEAR(s_->CameraY(), 0.0f, 1e-6);
}

TEST_F(Scroller, SweepFarPastTheEndIsCutAndBouncesBack) {
  make();
  s_->JumpTo(-0.7f);
  s_->Press(250);
  s_->Move(230);
  s_->Move(200);  // a 30-pixel last step: the mouse sweep aims 480 pixels further
  s_->Release(false);
  const float target = -0.7f - px(480);
  float deepest = 0.0f;
  int elapsed = 0;
  for (; elapsed < 5000 && s_->Animating(); elapsed += 16) {
    clock_.Advance(16);
    s_->Frame();
    deepest = std::min(deepest, s_->CameraY());
  }
  // Cut where it passed (extent + 75) / 16 pixels beyond the end, then bounced
  // back within the bounce time instead of running the whole sweep.
  EXPECT_GT(deepest, target + px(200));
  EXPECT_LT(elapsed, HXDEF::hxsweep_time);
  EXPECT_NEAR(s_->CameraY(), -0.8f, 1e-6);
}

TEST_F(Scroller, PressStopsAnAnimation) {
  make();
  s_->Press(100);
  s_->Move(160);
  s_->Release(false);
  ASSERT_TRUE(s_->Animating());
  clock_.Advance(100);
  s_->Frame();
  s_->Press(50);
  EXPECT_FALSE(s_->Animating());
}

// The wheel moves the content by its step per notch, a touchpad's fraction by
// that fraction; down (negative) moves the content up. Past either end it
// bounces back as a pull does, and each move ends at rest (the indicator fades).
TEST_F(Scroller, WheelMovesByItsStepAndBouncesAtTheEnds) {
  struct Case {
    float start;
    std::vector<float> notches;
    float expectedMoved;  // camera y after the notches, before any bounce
    float rest;           // camera y once everything has settled
  } cases[] = {
      {0.0f, {-1.0f}, -px(30), -px(30)},
      {0.0f, {-0.25f, -0.25f}, -px(15), -px(15)},
      {-px(60), {1.0f}, -px(30), -px(30)},
      {0.0f, {1.0f}, px(30), 0.0f},                      // past the top
      {-0.8f + px(10), {-1.0f}, -0.8f - px(20), -0.8f},  // past the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    make();
    s_->SetWheelStep(30);
    s_->JumpTo(c.start);
    host_.rests = 0;
    for (float n : c.notches) s_->Wheel(n);
    EXPECT_NEAR(s_->CameraY(), c.expectedMoved, 1e-5);
    settle();
    EXPECT_NEAR(s_->CameraY(), c.rest, 1e-5);
    EXPECT_GE(host_.rests, 1);
  }
}

TEST_F(Scroller, WheelOvershootIsBoundedAndADragOwnsTheContent) {
  make();
  s_->SetWheelStep(30);
  for (int i = 0; i < 20; ++i) s_->Wheel(1.0f);  // a fast spin upwards at the top
  EXPECT_LE(s_->CameraY(), px(30) + 1e-5f);
  settle();
  EXPECT_NEAR(s_->CameraY(), 0.0f, 1e-6);
  s_->Press(100);
  s_->Move(60);
  const float held = s_->CameraY();
  s_->Wheel(-1.0f);
  EXPECT_FLOAT_EQ(s_->CameraY(), held);
  s_->Release(false);
}

}  // namespace
