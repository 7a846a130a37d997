// Starts the idle steps: the times from the options and settings
// (app/HXIdleOptions.h), their settings page, and the runner on the display
// thread.
#pragma once

struct HXCommandLine;
struct HXSettings;

// Starts the idle steps on the display thread (from its first pass), with
// the options' backlight folder. Any thread.
void hx_idle_launch(const HXCommandLine& options, const HXSettings& settings);
