// vglobe — where the program lives: its path, its folder, the work folder
// (settings and saved logins) and the resource folder (the skin), plus the
// demo-mode flag.
//
// The layout is the build tree's: the program in <root>/bin/, the skin in
// <root>/Resources/. An install keeps that layout under its own folder
// (<prefix>/lib/oxa-remote/bin and .../Resources). Run from its build tree
// (the root holds CMakeCache.txt) the program keeps settings and saved logins
// next to itself; installed, it keeps them in the user's configuration folder,
// $XDG_CONFIG_HOME/oxa-remote/ (or ~/.config/oxa-remote/), and its error log
// in $XDG_STATE_HOME/oxa-remote/ (or ~/.local/state/oxa-remote/), never next
// to the executable.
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

// True when `programDir` is the bin/ folder of a build tree (its parent holds
// CMakeCache.txt).
bool IsBuildTree(const std::string& programDir);

// Where settings and saved logins go for a program folder (ending in "/"):
// the folder itself in a writable build tree, else the user's configuration
// folder (made when missing). Empty when there is none to be had.
std::string WorkFolderFor(const std::string& programDir);
// Where the error log goes, by the same rule, with the user's state folder.
std::string StateFolderFor(const std::string& programDir);
// The program's log file ("obr_system.log", base/VLog.h) in that folder;
// empty when there is no state folder (the log then goes nowhere).
std::string LogFileFor(const std::string& programDir);

// A folder of the user's choice (--config-dir) for the settings, the saved
// logins and the log, in place of the folders chosen from the program's
// place: made with its parents when missing (0700, it holds saved logins) and
// kept in gwork as an absolute path. Call after SetPaths. False with a
// message in `error` when it cannot be made, is not a folder or does not fit
// its buffer; gwork is then left as it was.
bool UseConfigDir(const std::string& dir, std::string* error);
// The log file: in the chosen folder after UseConfigDir, else LogFileFor
// the program's folder.
std::string LogFile();

}  // namespace vglobe
