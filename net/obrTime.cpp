/*
 * Clock reads go through VTime, and this code turns wall-clock seconds into local calendar fields,
 * calendar fields back into seconds, and a duration into hours, minutes and seconds. Nothing is
 * kept between calls, and the calendar functions use localtime_r and a tm of their own, so they
 * share no static buffer.
 */
#include "net/obrTime.h"

#include <ctime>

#include "base/VTime.h"

namespace obrin {

uint32_t obrTime::GetTime() {
  return VTime::Time();
}

void obrTime::GetTime(long& sec, long& usec) {
  VTime::Time(sec, usec);
}

long obrTime::GetCurrentTime() {
  return static_cast<long>(VTime::WallClockSeconds());
}

obrString obrTime::GetDateTime() {
  std::time_t now = VTime::WallClockSeconds();
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  // The same fixed layout as asctime, without its shared static buffer.
  std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y\n", &tm);
  return obrString(buf);
}

void obrTime::GetDateTime(int* year, int* dayOfYear, int* month, int* day, int* weekday, int* hour, int* minute,
                          int* second) {
  std::time_t now = VTime::WallClockSeconds();
  std::tm tm{};
  localtime_r(&now, &tm);
  if (year) *year = tm.tm_year + 1900;
  if (dayOfYear) *dayOfYear = tm.tm_yday;
  if (month) *month = tm.tm_mon;
  if (day) *day = tm.tm_mday;
  if (weekday) *weekday = tm.tm_wday;
  if (hour) *hour = tm.tm_hour;
  if (minute) *minute = tm.tm_min;
  if (second) *second = tm.tm_sec;
}

long obrTime::GetCustomTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  // Years before 1900 are raised to 1900, so tm_year is never negative: 1850 gives 0, 2024 gives
  // 124.
  tm.tm_year = (year < 1900 ? 1900 : year) - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // With -1, mktime works out itself whether daylight saving applies; the zero left by tm{} would
  // declare standard time and shift summer dates by an hour.
  tm.tm_isdst = -1;
  return static_cast<long>(std::mktime(&tm));
}

void obrTime::FormatSeconds(uint32_t seconds, uint32_t* hours, uint8_t* minutes, uint8_t* secs) {
  // 3725 seconds give 1 hour, 2 minutes and 5 seconds; a null pointer skips its field.
  if (hours) *hours = seconds / 3600;
  if (minutes) *minutes = static_cast<uint8_t>((seconds % 3600) / 60);
  if (secs) *secs = static_cast<uint8_t>(seconds % 60);
}

}  // namespace obrin
