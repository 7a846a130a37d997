#include "app/HXScreenApply.h"

#include "model/SettingsFile.h"

// The screen code (the stage's scale and full-screen state) applies the
// choices; until it is wired in, a saved choice takes effect at the next
// start, when the settings are read.
void hx_screen_apply_settings(const HXSettings&) {}
