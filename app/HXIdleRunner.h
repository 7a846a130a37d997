// The idle steps carried out (see app/HXIdle.h for the decision): the time
// since the last touch, key or server notice on the monotonic clock, one
// display-loop timer to the next step, the veil over the stage
// (app/HXIdleVeil) and the backlight (app/HXBacklight). A press or key while
// a step shows only wakes the panel.
//
// Display thread, except hx_idle_activity (any thread).
#pragma once

#include <string>

#include "app/HXIdle.h"

class GLEventMng;

// Starts with `times`; `backlightFolder` is where backlights are looked for
// (empty: /sys/class/backlight). Input is watched through `events`.
void hx_idle_start(const HXIdleTimes& times, const std::string& backlightFolder, GLEventMng* events);
void hx_idle_stop();
// Something the user should see happened (a server notice, a watched
// parameter changed): the panel wakes and the times start again. Any thread.
void hx_idle_activity();
// What turns the monitor itself off and on (DPMS on X), called at the
// screen-off step and on waking from it; null: none. Display thread.
void hx_idle_set_screen_power(void (*setOff)(bool off));
// The step shown now.
HXIdleStep hx_idle_current();
