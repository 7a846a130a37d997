// "settings.xml": display preferences, start behaviour and the window's last
// place, encoded form.
#pragma once

#include <string>

#include "model/AtomicFile.h"

struct HXSettings {
  bool show_login = true;    // false: connect with the favourite saved login
  bool win_fx = false;       // 3-D window transitions
  bool show_welcome = true;  // false: skip the welcome window
  bool fahrenheit = false;   // temperatures in Fahrenheit

  // The stage scale in percent; 0 follows the monitor's content scale.
  int scale_percent = 0;
  bool fullscreen = false;  // start in full screen (a wall panel)
  // "Follow the screen" sizes the stage for a viewing distance: a desk
  // (about 50 cm) or a wall panel (about 1 m).
  bool wall_distance = false;
  // The window's last size and place, in screen pixels, and the name of the
  // monitor it was on; only meaningful when has_geometry.
  bool has_geometry = false;
  int win_x = 0, win_y = 0, win_width = 0, win_height = 0;
  std::string win_monitor;

  bool reconnect = true;                // reconnect by itself when the link drops
  bool keep_passwords_in_file = false;  // no keyring: saved passwords go to a 0600 file

  // Elements a later version wrote, kept verbatim so that saving never drops
  // what this version does not understand.
  std::string unknown_tags;
};

// The scale percentages the settings window offers.
constexpr int kScalePercents[] = {100, 125, 150, 200, 300};

// Reads the values from the text inside "settings". Only the exact words
// "true" / "false" change a flag's default; a number that is not one, or is
// out of range, keeps its default.
HXSettings hx_parse_settings(const std::string& text);
// False when the file is missing or unreadable; out then holds the defaults.
bool hx_read_settings(const std::string& path, HXSettings& out);
// Replaces the file atomically (through a symbolic link: its target); false
// when it could not be written, error then holds the errno.
bool hx_write_settings(const std::string& path, const HXSettings& settings, int* error = nullptr);
// Whether the file holds settings this program can read: missing, readable,
// or unreadable (why then says what is wrong with it).
OwnFileRead hx_check_settings(const std::string& path, std::string* why);
// The file's name in the work folder.
extern const char kSettingsFileName[];
