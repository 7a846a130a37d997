// Opening a web page or a local page in the user's default browser (through
// xdg-open).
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

// Opens a local page: "file://" and the file's absolute path (symbolic links
// and ".." resolved, characters outside the URL's plain set percent-encoded).
// False without running anything when the file is not a regular file.
// Blocks like PlatformOpenUrl: from a worker only.
bool PlatformOpenFile(const std::string& path, const char* opener = "xdg-open");

// The "file://" URL of an existing regular file, or "" (touches the disk).
std::string PlatformFileUrl(const std::string& path);
