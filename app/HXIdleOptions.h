// The idle steps' times from the command line, then from settings.xml (its
// "idle_dim_after", "idle_screensaver_after", "idle_screen_off_after",
// "idle_home_after", "idle_dim_percent", "idle_night_from", "idle_night_to"
// (HH:MM), "idle_night_dim_percent" and "idle_night_screensaver_after"
// elements; seconds, 0: never); all never by default.
#pragma once

#include <string>

#include "app/HXIdle.h"

struct HXCommandLine;
struct HXSettings;

HXIdleTimes hx_idle_times(const HXCommandLine& options, const HXSettings& settings);
// Starts the idle steps on the display thread (from its first pass), with
// the options' backlight folder. Any thread.
void hx_idle_launch(const HXCommandLine& options, const HXSettings& settings);
