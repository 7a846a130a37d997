#pragma once
// Wall-clock helpers of the server link.
#include <cstdint>

#include "net/obrString.h"

namespace obrin {

class obrTime {
 public:
  static uint32_t GetTime();  // wrapping milliseconds
  static void GetTime(long& sec, long& usec);
  static long GetCurrentTime();
  static obrString GetDateTime();  // "Wed Jun 30 21:49:08 1993\n"
  static void GetDateTime(int* year, int* dayOfYear, int* month, int* day, int* weekday, int* hour, int* minute,
                          int* second);
  static long GetCustomTime(int year, int month, int day, int hour, int minute, int second);
  static void FormatSeconds(uint32_t seconds, uint32_t* hours, uint8_t* minutes, uint8_t* secs);
};

}  // namespace obrin
