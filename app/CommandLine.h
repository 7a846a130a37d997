// The program's command line. Every option only overrides a default: with
// none, the program starts as it always has.
#pragma once

#include <string>

struct HXCommandLine {
  bool help = false;
  bool version = false;
  bool demo = false;                 // straight into the demo
  bool fullscreen = false;           // start in full screen
  bool keepPasswordsInFile = false;  // no keyring: saved passwords go to a 0600 file
  bool kiosk = false;                // a locked wall panel: full screen, needs the kiosk PIN
  bool setKioskPin = false;          // ask for the kiosk PIN on the terminal, store it, exit
  float scale = 0;                   // the stage scale (1 = 100 %); 0: not given
  int width = 0, height = 0;         // the window's size in screen pixels; 0: not given
  std::string configDir;             // settings, saved logins and the log go here
  // Idle steps, in seconds from the last touch, key or notice (0: never;
  // -1: not given, the settings decide).
  int dimAfter = -1, screensaverAfter = -1, screenOffAfter = -1;
  std::string backlight;  // a folder laid out like /sys/class/backlight
};

enum class HXCommandLineResult {
  kRun,        // start the program with `out`
  kExitOk,     // --help or --version: print and exit 0
  kExitUsage,  // a bad option: `error` holds one line, exit 2
};

// GNU conventions: long options, "--name value" or "--name=value", "--"
// ends the options. No operands are taken.
HXCommandLineResult hx_parse_command_line(int argc, const char* const* argv, HXCommandLine* out, std::string* error);
// The text --help prints; starts "Usage:".
std::string hx_usage_text(const char* program);
// The line --version prints.
std::string hx_version_text(const char* program);

// The options the program was started with (defaults until set).
const HXCommandLine& hx_command_line();
void hx_set_command_line(const HXCommandLine& options);
