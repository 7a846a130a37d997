// Opening a web page in the user's default browser (through xdg-open).
#pragma once

#include <string>

// Opens `url`, which must be an http:// or https:// address without
// whitespace or control characters (anything else is refused: the address is
// handed to another program). The opener runs directly, never through a
// shell. True when the opener accepted the page: it exited with 0, or is
// still busy after a few seconds (some keep running with the browser).
// `opener` is the program to run; tests give a stand-in. It may wait for the
// opener that long: call it from a worker (the shell's I/O thread), never
// from the display or event thread.
bool PlatformOpenUrl(const std::string& url, const char* opener = "xdg-open");

// Whether `url` is an address PlatformOpenUrl will hand on.
bool PlatformIsWebAddress(const std::string& url);
