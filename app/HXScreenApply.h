// Applies the screen choices of the settings (the stage scale, full screen)
// to the running window once they were saved.
#pragma once

struct HXSettings;

// Display thread, after the settings window saved `settings`.
void hx_screen_apply_settings(const HXSettings& settings);
