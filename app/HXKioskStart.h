// Kiosk mode at start-up: --set-kiosk-pin asks for the PIN on the terminal
// and stores it; --kiosk refuses to start without a PIN and otherwise opens
// the stage in full screen. Main thread, before the window is made.
#pragma once

#include <string>

struct HXCommandLine;

// Carries out the kiosk options for the config folder `folder`: -1 when the
// program goes on (with `options` adjusted), else the exit status (a message
// written to standard error).
int hx_kiosk_start(HXCommandLine& options, const std::string& folder);
