// Clock arithmetic: deadlines with their microsecond carry, the 32-bit wrap.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/VEvent.h"
#include "base/VTime.h"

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
  EXPECT_GT(us, int64_t{1600000000} * 1000000);
  // Taken within the same second or so: the two readings differ by little.
  EXPECT_LT(VTime::Since(static_cast<uint32_t>(us / 1000), ms), 5000u);
}

}  // namespace
