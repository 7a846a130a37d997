// The shell's part of screen-reader access (access/AccessBridge.h): it names
// the application and the frame, tells the reader what the shell's own
// windows are (the welcome choices, the login and settings forms, the
// reconnect bar) and where the window is on the screen.
#pragma once

class PlatformWindow;

// Main thread, once the display loop runs and the shell is open.
void hx_access_start(PlatformWindow* window);
// Main thread, before the display loop stops.
void hx_access_stop();
