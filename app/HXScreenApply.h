// Applies the screen choices of the settings (the stage scale, full screen)
// to the running window once they were saved. The screen code registers
// itself at start; without it (a test without the program's window) a saved
// choice takes effect at the next start, when the settings are read.
#pragma once

struct HXSettings;

using HXScreenApplyFn = void (*)(const HXSettings&);
// Main thread, before the shell opens.
void hx_set_screen_apply(HXScreenApplyFn fn);
// Display thread, after the settings window saved `settings`.
void hx_screen_apply_settings(const HXSettings& settings);
