// Clock arithmetic (deadlines with their microsecond carry, the 32-bit wrap)
// and which clock each reading follows.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/VEvent.h"
#include "base/VTime.h"
#include "base/vAnimation.h"

namespace {

TEST(VEventDeadline, MicrosecondCarry) {
  struct Case {
    long nowS, nowUs, sec, usec;
    long wantS, wantNs;
  } cases[] = {
      {100, 999999, 0, 1, 101, 0},  // exactly one million: carry, never 1e9 ns
      {100, 999999, 0, 2, 101, 1000},
      {100, 500000, 2, 499999, 102, 999999000},
      {100, 0, 0, 0, 100, 0},
      {100, 999000, 0, 16666, 101, 15666000},  // a 60 fps frame period
      {100, 10, 1, 2500000, 103, 500010000},   // an oversized argument still normalises
  };
  for (const Case& c : cases) {
    const timespec d = VEvent::Deadline(c.nowS, c.nowUs, c.sec, c.usec);
    EXPECT_EQ(d.tv_sec, c.wantS) << c.nowUs << " + " << c.usec;
    EXPECT_EQ(d.tv_nsec, c.wantNs) << c.nowUs << " + " << c.usec;
    EXPECT_LT(d.tv_nsec, 1000000000L);
  }
}

TEST(VEventDeadline, AbsoluteDeadlines) {
  const timespec d = VEvent::AbsDeadline(1700000000L, 250000L);
  EXPECT_EQ(d.tv_sec, 1700000000L);
  EXPECT_EQ(d.tv_nsec, 250000000L);
}

TEST(VTime, MillisecondsWrapAt32Bits) {
  // 2^32 ms is 4,294,967.296 s after the epoch.
  const uint32_t before = VTime::MsFromClock(4294967L, 0L);
  const uint32_t after = VTime::MsFromClock(4294967L, 500000L);
  EXPECT_EQ(before, 4294967000u);
  EXPECT_EQ(after, 204u);
  EXPECT_EQ(VTime::Since(before, after), 500u);
  // A present-day reading keeps only the low 32 bits.
  EXPECT_EQ(VTime::MsFromClock(1700000000L, 123456L), static_cast<uint32_t>(1700000000123ull & 0xffffffffull));
}

TEST(VTime, ReadingsAgree) {
  const int64_t us = VTime::TimeUS();
  const uint32_t ms = VTime::Time();
  // Taken within the same second or so: the two readings differ by little.
  EXPECT_LT(VTime::Since(static_cast<uint32_t>(us / 1000), ms), 5000u);
  // The wall clock reads a present-day date.
  EXPECT_GT(VTime::WallClockUS(), int64_t{1600000000} * 1000000);
  EXPECT_LE(VTime::WallClockUS() / 1000000 - VTime::WallClockSeconds(), 1);
}

// The system clock stepped an hour either way (NTP after boot, a date set by
// hand): dates follow it, no interval does. An animation of ten seconds
// started before the step is neither over nor thrown back after it.
TEST(VTime, AWallClockStepMovesDatesButNoInterval) {
  const int64_t kHourUs = int64_t{3600} * 1000000;
  const int64_t kSlackUs = 2000000;  // a slow, shared machine between two readings
  for (const int64_t step : {-kHourUs, kHourUs}) {
    SCOPED_TRACE(step);
    vAnimation a;
    a.SetPoints(0.0f, 100.0f);
    a.SetDuration(10000);
    a.Start();
    const int64_t wall0 = VTime::WallClockUS();
    const int64_t us0 = VTime::TimeUS();
    const uint32_t ms0 = VTime::Time();
    long s0 = 0, u0 = 0;
    VTime::Time(s0, u0);

    VTime::SetWallClockOffsetForTesting(step);
    const int64_t wall1 = VTime::WallClockUS();
    const int64_t us1 = VTime::TimeUS();
    const uint32_t ms1 = VTime::Time();
    long s1 = 0, u1 = 0;
    VTime::Time(s1, u1);
    const float point = a.GetPoint();
    const bool playing = a.Playing();
    VTime::SetWallClockOffsetForTesting(0);

    EXPECT_NEAR(static_cast<double>(wall1 - wall0), static_cast<double>(step), static_cast<double>(kSlackUs));
    EXPECT_GE(us1 - us0, 0);
    EXPECT_LT(us1 - us0, kSlackUs);
    EXPECT_LT(VTime::Since(ms0, ms1), static_cast<uint32_t>(kSlackUs / 1000));
    EXPECT_GE(s1, s0);
    EXPECT_LT(s1 - s0, kSlackUs / 1000000 + 1);
    EXPECT_TRUE(playing) << "the animation ended at the step";
    EXPECT_LT(point, 50.0f) << "the animation jumped ahead at the step";
  }
}

}  // namespace
