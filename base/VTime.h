#pragma once
// Clock readings: the monotonic clock for intervals, the wall clock for dates.
//
// Every interval — frame pacing, animations, heartbeats, watchdogs, time-outs,
// auto-repeat, blinking, and the deadlines of VEvent and VThread waits — is
// measured on the monotonic clock (CLOCK_MONOTONIC). It counts from an
// arbitrary origin (about the boot) and never jumps, so a wall-clock step
// (NTP correcting a wall panel's clock after boot, someone setting the date)
// changes no interval. Time(), TimeUS() and Time(sec, usec) read it; their
// values mean nothing on their own, only the difference of two readings does.
//
// The wall clock is read only where a date is shown or sent: WallClockUS() and
// WallClockSeconds(). It may jump by hours either way between two readings;
// never time anything with it.
//
// Time() is a wrapping 32-bit millisecond counter: only differences of two
// readings taken modulo 2^32 (Since) are meaningful.
#include <cstdint>
#include <ctime>

class VTime {
 public:
  // Monotonic milliseconds (seconds * 1000 + microseconds / 1000), truncated to 32 bits.
  static uint32_t Time();
  // Monotonic microseconds.
  static int64_t TimeUS();
  // Monotonic seconds and microseconds: the clock of the absolute deadlines
  // of VEvent::WaitUntil and VThread::WaitContinueUntil.
  static void Time(long& sec, long& usec);

  // The 32-bit millisecond value of a clock reading; Time() is MsFromClock of the monotonic clock.
  static uint32_t MsFromClock(long sec, long usec);
  // Milliseconds from `start` to `now`, correct across the 32-bit wrap.
  static uint32_t Since(uint32_t start, uint32_t now) { return now - start; }

  // Wall clock, for dates only: microseconds and seconds since the epoch.
  static int64_t WallClockUS();
  static std::time_t WallClockSeconds();

  // Test-only: the wall clock reads `offsetUs` microseconds away from the
  // system's (0 restores it), as after a step of the system clock; the
  // monotonic readings do not move.
  static void SetWallClockOffsetForTesting(int64_t offsetUs);
};
