// The X server's display power (DPMS): the screen-off idle step turns the
// monitor off where the server can, and waking turns it on again. Without
// the extension (Xvfb, Xwayland) nothing happens. libXext is loaded when
// first needed.
//
// Any thread once GLFW is initialised (GLFW makes Xlib thread-safe).
#pragma once

// True when the server took the request.
bool PlatformDpmsSetOff(bool off);
