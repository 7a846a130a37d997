// The idle steps carried out (see app/HXIdle.h for the decision): the time
// since the last touch, key or server notice on the monotonic clock, one
// display-loop timer to the next step, the veil over the stage
// (app/HXIdleVeil) and the backlight (app/HXBacklight). A press or key while
// a step shows only wakes the panel.
//
// Display thread, except hx_idle_activity (any thread).
#pragma once

#include <string>
#include <vector>

#include "app/HXIdle.h"

class GLEventMng;

// Starts with `times`; `backlightFolder` is where backlights are looked for
// (empty: /sys/class/backlight). Input is watched through `events`.
void hx_idle_start(const HXIdleTimes& times, const std::string& backlightFolder, GLEventMng* events);
// Any thread (the display loop may still be running).
void hx_idle_stop();
// Something the user should see happened (a server notice, a watched
// parameter changed): the panel wakes and the times start again. Any thread.
void hx_idle_activity();
// What turns the monitor itself off and on (DPMS on X), called at the
// screen-off step and on waking from it; null: none. Display thread.
void hx_idle_set_screen_power(void (*setOff)(bool off));
// The step shown now.
HXIdleStep hx_idle_current();
// New times (the settings window saved them): they apply at once and count
// from now. Display thread.
void hx_idle_set_times(const HXIdleTimes& times);
// The times the runner goes by now (display thread).
HXIdleTimes hx_idle_times_now();
// What going back to the main menu after the home time does (the shell's
// windows close); null: nothing. Display thread.
void hx_idle_set_home_action(void (*home)());
// The parameters (server ids) whose changes wake the panel, such as a
// doorbell: replaces those named before. Any thread.
void hx_idle_watch(std::vector<int> sids);
// The server changed the value of parameter `sid`: a watched one wakes the
// panel. Any thread (the session's receive thread).
void hx_idle_parameter_changed(int sid);
