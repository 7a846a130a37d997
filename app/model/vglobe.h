// vglobe — where the program lives: its path, its folder, the work folder
// (settings and saved logins) and the resource folder (the skin), plus the
// demo-mode flag.
//
// The layout is the build tree's: the program in <root>/bin/, the skin in
// <root>/Resources/. Settings go next to the program; when that folder is not
// writable (a system install) they go to the user's configuration folder,
// $XDG_CONFIG_HOME/oxa-remote/ or ~/.config/oxa-remote/.
//
// The four paths are fixed 256-byte buffers: a path that does not fit is
// refused (SetPaths fails) instead of being cut or overflowing.
#pragma once

#include <atomic>
#include <string>

namespace vglobe {

constexpr int kPathSize = 256;

extern char gprg[kPathSize];     // the program path as received in argv[0]
extern char gprgdir[kPathSize];  // the program's folder, absolute, ending in "/"
extern char gwork[kPathSize];    // work folder, ending in "/"
extern char gdata[kPathSize];    // resource folder, ending in "/"
extern std::atomic<bool> gdemo;  // the interface shown is the local demo (read while drawing)

// Clears the four buffers.
void Init();

// Fills the four paths from argv[0]. The program's folder is made absolute
// (a program started as "oxa-remote" from the PATH is found through the
// running executable). False with a message in `error` when a path does not
// fit its buffer or the program's folder cannot be resolved; the buffers are
// then left cleared.
bool SetPaths(const char* argv0, std::string* error);

// Where settings go for a program folder: the folder itself when writable,
// else the user's configuration folder (created when missing). Empty when
// neither exists nor can be made.
std::string WorkFolderFor(const std::string& programDir);

}  // namespace vglobe
