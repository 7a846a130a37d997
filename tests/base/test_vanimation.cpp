// vBezier2D curve values and vAnimation timing with a supplied clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/vAnimation.h"
#include "base/vBezier2D.h"

namespace {

// The exact curve y at x, by bisection on t, for comparison with the table.
float exactY(float x1, float y1, float x2, float y2, float x) {
  // The cubic's end points are fixed at 0 and 1. The term of the first is therefore zero, and the
  // last leaves the bare t * t * t.
  auto bez = [](double p1, double p2, double t) {
    return 3 * p1 * t * (1 - t) * (1 - t) + 3 * p2 * t * t * (1 - t) + t * t * t;
  };
  double lo = 0, hi = 1;
  // Sixty halvings narrow t to about the precision of a double. The search needs x to rise with t,
  // which holds while x1 and x2 lie in 0 to 1.
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (bez(x1, x2, mid) < x ? lo : hi) = mid;
  }
  return float(bez(y1, y2, (lo + hi) / 2));
}

TEST(vBezier2D, EndsAndBeyond) {
  const float curves[][4] = {
      {0, 0, 1, 1}, {0, 0.95f, 0, 0.95f}, {0.25f, 0.5f, 0.75f, 1}, {0.75f, 0, 0.75f, 0}, {0, 0.75f, 0, 0.75f}};
  for (const auto& c : curves) {
    const vBezier2D b(c[0], c[1], c[2], c[3]);
    EXPECT_FLOAT_EQ(b.GetY(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(b.GetY(1.0f), 1.0f);
    // Past the end of the curve the input comes back: 2 gives 2 and is not held at 1.
    EXPECT_FLOAT_EQ(b.GetY(2.0f), 2.0f);
    EXPECT_TRUE(std::isfinite(b.GetY(-0.5f)));  // no caller does this; it must stay in the table
  }
}

TEST(vBezier2D, FollowsTheCurveWithinTheTableError) {
  const float curves[][4] = {{0, 0, 1, 1}, {0, 0.95f, 0, 0.95f}, {0.25f, 0.5f, 0.75f, 1}, {0.75f, 0, 0.75f, 0}};
  for (const auto& c : curves) {
    const vBezier2D b(c[0], c[1], c[2], c[3]);
    float last = 0;
    for (float x = 0.01f; x < 1.0f; x += 0.01f) {
      const float y = b.GetY(x);
      EXPECT_NEAR(y, exactY(c[0], c[1], c[2], c[3], x), 0.02f) << "curve " << c[0] << "," << c[1] << " at " << x;
      EXPECT_GE(y, last - 1e-6f);  // these curves all rise
      last = y;
    }
  }
  EXPECT_NEAR(vBezier2D(0, 0, 1, 1).GetY(0.5f), 0.5f, 1e-5f);
  // An ease-out curve is well ahead of the straight line early on.
  EXPECT_GT(vBezier2D(0, 0.95f, 0, 0.95f).GetY(0.2f), 0.5f);
}

TEST(vBezier2D, DefaultCurveGivesZero) {
  // With no control points set, even x = 5 gives 0, unlike the curves above, where 2 gives 2.
  const vBezier2D b;
  for (float x : {0.0f, 0.3f, 1.0f, 5.0f}) EXPECT_EQ(b.GetY(x), 0.0f);
}

// Collects what the end event reports, so a test can check both the value and how often it fired.
// On is static because the callback is a plain function that gets its object through the user
// pointer.
struct Ends {
  std::vector<float> values;
  static void On(vAnimation*, float end, void* user) { static_cast<Ends*>(user)->values.push_back(end); }
};

// With a straight slope the value is 10 + 10 * elapsed / 100, so 50 ms gives 15. The animation is
// returned by value but its event still points at the caller's Ends, which must outlive it.
vAnimation linear(Ends* ends) {
  vAnimation a;
  a.SetSlope(0, 0, 1, 1);
  a.SetPoints(10, 20);
  a.SetDuration(100);
  a.SetEndEvent(&Ends::On, ends);
  return a;
}

TEST(vAnimation, RunsFromStartToEndAndReportsTheEndOnce) {
  Ends ends;
  vAnimation a = linear(&ends);
  EXPECT_FALSE(a.Playing());
  EXPECT_EQ(a.GetPoint(0u), 0.0f);  // never started
  a.Start(1000);
  EXPECT_TRUE(a.Playing());
  EXPECT_NEAR(a.GetPoint(1000), 10.0f, 1e-4f);
  EXPECT_NEAR(a.GetPoint(1050), 15.0f, 1e-3f);
  EXPECT_TRUE(ends.values.empty());
  // The poll that reaches the duration does three things: it returns the exact end value, fires
  // the event and stops the animation.
  EXPECT_EQ(a.GetPoint(1100), 20.0f);
  EXPECT_EQ(ends.values, std::vector<float>{20.0f});
  EXPECT_FALSE(a.Playing());
  EXPECT_EQ(a.GetPoint(1200), 0.0f);  // after the end: no longer playing
  EXPECT_EQ(ends.values.size(), 1u);
}

TEST(vAnimation, LatePollStillEndsOnce) {
  Ends ends;
  vAnimation a = linear(&ends);
  a.Start(5);
  // Far past the duration the value is still the end point, with no overshoot.
  EXPECT_EQ(a.GetPoint(100000), 20.0f);
  EXPECT_EQ(ends.values.size(), 1u);
}

TEST(vAnimation, StopSuppressesTheEndEvent) {
  Ends ends;
  vAnimation a = linear(&ends);
  a.Start(0);  // a clock reading of 0 starts it like any other
  EXPECT_TRUE(a.Playing());
  a.Stop();
  EXPECT_FALSE(a.Playing());
  EXPECT_EQ(a.GetPoint(500), 0.0f);
  EXPECT_TRUE(ends.values.empty());
}

TEST(vAnimation, ZeroDurationEndsAtOnce) {
  Ends ends;
  vAnimation a = linear(&ends);
  a.SetDuration(0);
  a.Start(42);
  // There is no elapsed fraction to compute with a duration of 0. The first poll, at the starting
  // time itself, already gives the end value.
  EXPECT_EQ(a.GetPoint(42), 20.0f);
  EXPECT_EQ(ends.values.size(), 1u);
}

TEST(vAnimation, ClockWrapDoesNoHarm) {
  Ends ends;
  vAnimation a = linear(&ends);
  // The start is 2^32 - 20. In unsigned 32-bit arithmetic 30 minus that is 50, half of the 100 ms,
  // hence 15.
  a.Start(0xFFFFFFFFu - 19);                   // 20 ms before the wrap
  EXPECT_NEAR(a.GetPoint(30u), 15.0f, 1e-3f);  // 50 ms later, after the wrap
  EXPECT_TRUE(ends.values.empty());
}

TEST(vAnimation, EndEventMayRestartTheAnimation) {
  // Restarts from inside its own end event. The counter allows this once; without it each end
  // would start another run.
  struct Bounce {
    int ends = 0;
    static void On(vAnimation* a, float, void* u) {
      if (++static_cast<Bounce*>(u)->ends == 1) {
        a->SetPoints(20, 10);
        a->Start(2000);
      }
    }
  } bounce;
  vAnimation a;
  a.SetSlope(0, 0, 1, 1);
  a.SetPoints(10, 20);
  a.SetDuration(100);
  a.SetEndEvent(&Bounce::On, &bounce);
  a.Start(1000);
  // The event has already set the points to 20 and 10 and started again, yet this call still
  // returns the end value of the run that finished.
  EXPECT_EQ(a.GetPoint(1100), 20.0f);
  EXPECT_TRUE(a.Playing());  // the event started the way back
  EXPECT_NEAR(a.GetPoint(2050), 15.0f, 1e-3f);
  EXPECT_EQ(a.GetPoint(2100), 10.0f);
  EXPECT_EQ(bounce.ends, 2);
  EXPECT_FALSE(a.Playing());
}

TEST(vAnimation, WallClockFormsPlay) {
  vAnimation a;
  a.SetSlope(0, 0, 1, 1);
  a.SetPoints(0, 1);
  // A full minute leaves room for a slow machine: the value stays below 0.5 until 30 seconds have
  // passed.
  a.SetDuration(60000);
  a.Start();
  const float v = a.GetPoint();
  EXPECT_GE(v, 0.0f);
  EXPECT_LT(v, 0.5f);
  EXPECT_TRUE(a.Playing());
}

}  // namespace
