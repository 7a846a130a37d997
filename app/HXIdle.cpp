/*
 * Turns the idle times into a list of step starts in milliseconds and compares the time without
 * activity with it. The step and the wait until the next change both come from this list, so they
 * agree on when a step begins. Nothing is kept between calls, and the caller says whether it is
 * night.
 */
#include "app/HXIdle.h"

#include <algorithm>

namespace {

// The steps' start times in milliseconds (-1: left out), in step order.
void starts(const HXIdleTimes& t, bool night, int64_t out[3]) {
  const int saver = night && t.nightSaverAfter > 0 ? t.nightSaverAfter : t.saverAfter;
  const int secs[3] = {t.dimAfter, saver, t.offAfter};
  int64_t last = 0;
  for (int i = 0; i < 3; ++i) {
    const int64_t ms = secs[i] > 0 ? int64_t(secs[i]) * 1000 : -1;
    // A step not after the one before it would never show on its own.
    if (ms < 0 || ms <= last) {
      // A left-out step does not move `last`: dim 60, screensaver 30 and off 90 give 60000, -1 and
      // 90000.
      out[i] = -1;
      continue;
    }
    out[i] = ms;
    last = ms;
  }
}

}  // namespace

HXIdleStep hx_idle_step(const HXIdleTimes& t, int64_t idleMs, bool night) {
  int64_t s[3];
  starts(t, night, s);
  HXIdleStep step = HXIdleStep::kAwake;
  const HXIdleStep steps[3] = {HXIdleStep::kDim, HXIdleStep::kSaver, HXIdleStep::kOff};
  // The kept starts ascend, so the last one reached wins.
  for (int i = 0; i < 3; ++i)
    if (s[i] >= 0 && idleMs >= s[i]) step = steps[i];
  return step;
}

int64_t hx_idle_next_change(const HXIdleTimes& t, int64_t idleMs, bool night) {
  int64_t s[3];
  starts(t, night, s);
  for (int64_t start : s)
    if (start >= 0 && start > idleMs) return start - idleMs;
  return -1;
}

bool hx_idle_is_night(const HXIdleTimes& t, int minuteOfDay) {
  if (t.nightFrom == t.nightTo) return false;
  if (t.nightFrom < t.nightTo) return minuteOfDay >= t.nightFrom && minuteOfDay < t.nightTo;
  // From 22:00 to 06:00 is 1320 to 360: 1380 and 100 are night, 360 is not.
  return minuteOfDay >= t.nightFrom || minuteOfDay < t.nightTo;  // across midnight
}

int hx_idle_brightness(const HXIdleTimes& t, HXIdleStep step, bool night) {
  switch (step) {
    case HXIdleStep::kAwake:
      return 100;
    case HXIdleStep::kDim:
      return std::clamp(night ? t.nightDimPercent : t.dimPercent, 1, 100);
    case HXIdleStep::kSaver:
    case HXIdleStep::kOff:
      break;
  }
  return 0;
}
