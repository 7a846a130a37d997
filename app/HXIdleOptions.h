// The idle steps' times from the command line, then from settings.xml (its
// "idle_dim_after", "idle_screensaver_after", "idle_screen_off_after",
// "idle_home_after", "idle_dim_percent", "idle_night_from", "idle_night_to"
// (HH:MM), "idle_night_dim_percent" and "idle_night_screensaver_after"
// elements; seconds, 0: never); all never by default. "idle_wake_on" names
// the parameters (server ids, separated by commas or spaces) whose changes
// wake the panel, such as a doorbell.
#pragma once

#include <string>
#include <vector>

#include "app/HXIdle.h"

struct HXCommandLine;
struct HXSettings;

HXIdleTimes hx_idle_times(const HXCommandLine& options, const HXSettings& settings);
// The parameters "idle_wake_on" names (what is not an id is left out).
std::vector<int> hx_idle_wake_sids(const HXSettings& settings);
// The settings' own element `name` (one of those above, or "kiosk") as
// text; empty when missing.
std::string hx_settings_element(const HXSettings& settings, const std::string& name);
// Puts <name>value</name> among the settings' own elements, in place of one
// of that name.
void hx_settings_set_element(HXSettings& settings, const std::string& name, const std::string& value);
