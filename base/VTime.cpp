#include "base/VTime.h"

#include <sys/time.h>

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
  timeval tv{};
  gettimeofday(&tv, nullptr);
  sec = static_cast<long>(tv.tv_sec);
  usec = static_cast<long>(tv.tv_usec);
}
