#pragma once
// Wall-clock readings for pacing and time-outs.
//
// Time() is a wrapping 32-bit millisecond counter: only differences of two
// readings taken modulo 2^32 (Since) are meaningful.
#include <cstdint>

class VTime {
 public:
  // Wall-clock milliseconds (seconds * 1000 + microseconds / 1000), truncated to 32 bits.
  static uint32_t Time();
  // Microseconds since the epoch.
  static int64_t TimeUS();
  // Seconds and microseconds since the epoch.
  static void Time(long& sec, long& usec);

  // The 32-bit millisecond value of a clock reading; Time() is MsFromClock of the wall clock.
  static uint32_t MsFromClock(long sec, long usec);
  // Milliseconds from `start` to `now`, correct across the 32-bit wrap.
  static uint32_t Since(uint32_t start, uint32_t now) { return now - start; }
};
