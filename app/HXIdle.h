// HXIdle — what a panel shows after a while untouched: the idle steps, as a
// pure decision (times in, the step and the time to the next one out). The
// runner (app/HXIdleRunner) feeds it the monotonic time since the last touch,
// key or server notice and carries the step out.
//
//   awake -> dim (the stage darker, or the backlight lowered)
//         -> screensaver (a clock on black; the stage is not drawn)
//         -> screen off (black, backlight 0)
//
// Each step has its own time from the last activity, 0 meaning never; a step
// whose time is not after the one before it is left out. Between two times of
// day ("night") the dim level is lower and the screensaver comes sooner.
#pragma once

#include <cstdint>

enum class HXIdleStep { kAwake, kDim, kSaver, kOff };

struct HXIdleTimes {
  // Seconds from the last activity; 0: never.
  int dimAfter = 0;
  int saverAfter = 0;
  int offAfter = 0;
  // Back to the main menu after this long untouched; 0: never.
  int homeAfter = 0;
  // The brightness while dimmed, in percent of the full one.
  int dimPercent = 40;
  // Night: from nightFrom to nightTo (minutes after midnight, local time; the
  // span may cross midnight; equal: no night).
  int nightFrom = 0, nightTo = 0;
  int nightDimPercent = 15;
  int nightSaverAfter = 0;  // 0: the day's time
};

// The step that `idleMs` milliseconds without activity give.
HXIdleStep hx_idle_step(const HXIdleTimes& t, int64_t idleMs, bool night);
// Milliseconds from `idleMs` until the step changes without activity; -1
// when it never does.
int64_t hx_idle_next_change(const HXIdleTimes& t, int64_t idleMs, bool night);
// Whether `minuteOfDay` (0..1439) is in the night span.
bool hx_idle_is_night(const HXIdleTimes& t, int minuteOfDay);
// The brightness of a step in percent (dim: the dim level of day or night).
int hx_idle_brightness(const HXIdleTimes& t, HXIdleStep step, bool night);
