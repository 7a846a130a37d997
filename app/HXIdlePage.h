// The settings window's page for the idle steps: after how long untouched
// the panel dims, shows its clock, turns the screen off and goes back to its
// main menu, and how bright it stays while dimmed; a second page for the
// night (between two times of day: a lower dim level, an earlier clock). Saved as the settings.xml
// elements the idle steps read (app/HXIdleOptions.h); they apply at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HXSettingsPage;

// The choices a time row offers, in seconds (0: never), with `current` among
// them when it is not one of them (a value written by hand is kept).
std::vector<int> hx_idle_time_choices(const std::vector<int>& offered, int current);
// How a time shows on its row: "never", "30 s", "2 min", "1 h".
std::wstring hx_idle_time_caption(int seconds);

std::unique_ptr<HXSettingsPage> hx_idle_make_page();
// The night's page: from and until when, its dim level and screensaver time.
std::unique_ptr<HXSettingsPage> hx_idle_make_night_page();
// Adds the idle page, the night's and the kiosk page to the settings window.
// Main thread, at start-up.
void hx_idle_install_pages();
