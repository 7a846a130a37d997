// Scroll limits, indicator thumb shape and sweep distances.
#include <gtest/gtest.h>

#include "ui/HXScrollMath.h"

using namespace hxscroll;

TEST(ScrollMath, LimitsOfAListTallerThanItsWindow) {
  // 300-pixel list, 420 pixels of rows.
  EXPECT_FLOAT_EQ(LowestCameraY(420, 300), -(2.0f / 300.0f) * 120.0f);
  EXPECT_NEAR(LowestCameraY(420, 300), -0.8f, 1e-6);
  EXPECT_EQ(Range(420, 300), 120);
}

TEST(ScrollMath, ContentThatFitsNeverScrolls) {
  EXPECT_EQ(LowestCameraY(200, 300), 0.0f);
  EXPECT_EQ(LowestCameraY(300, 300), 0.0f);
  EXPECT_EQ(Range(200, 300), 0);
}

TEST(ScrollMath, ZeroHeightKeepsOneUnitPerPixel) {
  EXPECT_EQ(UnitsPerPixel(0), 1.0f);
  EXPECT_FLOAT_EQ(UnitsPerPixel(300), 2.0f / 300.0f);
}

TEST(ScrollMath, ThumbStepHalfAPixelWhileContentIsShort) {
  // Range 120 in a 300-pixel indicator: g = 240 > 0.
  const Thumb t = ThumbShape(300, 120, 10);
  EXPECT_FLOAT_EQ(t.step, 1.0f / 300.0f);  // one pixel is 2/300
  EXPECT_FLOAT_EQ(t.l, 10.0f / 300.0f);
  EXPECT_FLOAT_EQ(t.o, (240.0f - 20.0f) / 300.0f);
  EXPECT_FLOAT_EQ(t.halfLength, 2 * t.l + t.o);
}

TEST(ScrollMath, ThumbShrinksWhenContentIsTwiceTheHeight) {
  for (int range : {600, 1000, 5000}) {
    SCOPED_TRACE(range);
    const Thumb t = ThumbShape(300, range, 10);
    const float l = 10.0f / 300.0f;
    const float o = 4 * l + 0.5f * 300.0f / range;
    EXPECT_FLOAT_EQ(t.o, o);
    EXPECT_FLOAT_EQ(t.halfLength, 2 * l + o);
    EXPECT_FLOAT_EQ(t.step, (2 - 2 * t.halfLength) / range);
    // Scrolled to the end, the thumb's bottom reaches the indicator's bottom.
    EXPECT_NEAR(ThumbOffset(t, range) - t.halfLength, -1.0f, 1e-5);
  }
}

TEST(ScrollMath, SweepDistanceByReleaseKind) {
  const float u = 2.0f / 300.0f;
  struct Case {
    int cur, prev, factor;
    float pixels;
  } cases[] = {
      {-6, 0, 4, -24},                  // touch: a 6-pixel step sweeps 24 pixels
      {-6, 0, 16, -96},                 // mouse: 96 pixels
      {6, 0, 16, 96},   {5, 0, 16, 0},  // not above the threshold
      {-5, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cur);
    EXPECT_FLOAT_EQ(SweepDistance(c.cur, c.prev, 5, c.factor, u), c.pixels * u);
  }
}

TEST(ScrollMath, SweepOvershootIsASixteenthOfExtentAndSlack) {
  const float u = 2.0f / 300.0f;
  EXPECT_FLOAT_EQ(SweepOvershoot(420, 75, u), (420.0f + 75.0f) / 16.0f * u);
}
