/*
 * Both clocks come in through one reader: the monotonic results all start in the two-argument
 * Time(), the wall results in WallClockUS(), where the process-wide test offset is added, so no
 * interval ever sees that offset.
 */
#include "base/VTime.h"

#include <atomic>

namespace {
std::atomic<int64_t> gWallOffsetUs{0};

timespec readClock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return ts;
}
}  // namespace

uint32_t VTime::MsFromClock(long sec, long usec) {
  // Widen before multiplying so the truncation to 32 bits is the only loss.
  const uint64_t ms = static_cast<uint64_t>(sec) * 1000u + static_cast<uint64_t>(usec) / 1000u;
  return static_cast<uint32_t>(ms);
}

uint32_t VTime::Time() {
  long sec = 0, usec = 0;
  Time(sec, usec);
  return MsFromClock(sec, usec);
}

int64_t VTime::TimeUS() {
  long sec = 0, usec = 0;
  Time(sec, usec);
  return static_cast<int64_t>(sec) * 1000000 + usec;
}

void VTime::Time(long& sec, long& usec) {
  const timespec ts = readClock(CLOCK_MONOTONIC);
  sec = static_cast<long>(ts.tv_sec);
  usec = static_cast<long>(ts.tv_nsec / 1000);
}

int64_t VTime::WallClockUS() {
  const timespec ts = readClock(CLOCK_REALTIME);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000 + gWallOffsetUs.load(std::memory_order_relaxed);
}

std::time_t VTime::WallClockSeconds() {
  // Plain division rounds towards zero, which is wrong before the epoch: for us = -1 it gives 0,
  // while -((1 + 999999) / 1000000) gives -1.
  const int64_t us = WallClockUS();
  // Rounded towards the past, as time() is, also before the epoch.
  return static_cast<std::time_t>(us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000));
}

void VTime::SetWallClockOffsetForTesting(int64_t offsetUs) {
  gWallOffsetUs.store(offsetUs, std::memory_order_relaxed);
}
