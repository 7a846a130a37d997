#pragma once
// Clock helpers of the server link. GetTime reads the monotonic clock, for
// intervals only; the date functions read the wall clock (VTime::WallClock*),
// and nothing times an interval with them: the wall clock may be stepped.
#include <cstdint>

#include "net/obrString.h"

namespace obrin {

class obrTime {
 public:
  static uint32_t GetTime();                   // monotonic, wrapping milliseconds
  static void GetTime(long& sec, long& usec);  // monotonic seconds and microseconds
  static long GetCurrentTime();                // wall clock: seconds since the epoch, for dates
  static obrString GetDateTime();              // wall clock, local: "Wed Jun 30 21:49:08 1993\n"
  static void GetDateTime(int* year, int* dayOfYear, int* month, int* day, int* weekday, int* hour, int* minute,
                          int* second);
  static long GetCustomTime(int year, int month, int day, int hour, int minute, int second);
  static void FormatSeconds(uint32_t seconds, uint32_t* hours, uint8_t* minutes, uint8_t* secs);
};

}  // namespace obrin
