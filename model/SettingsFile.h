// "settings.xml": display preferences and start behaviour, encoded form.
#pragma once

#include <string>

struct HXSettings {
  bool show_login = true;    // false: connect with the favourite saved login
  bool win_fx = false;       // 3-D window transitions
  bool show_welcome = true;  // false: skip the welcome window
  bool fahrenheit = false;   // temperatures in Fahrenheit
};

// Reads the four values from the text inside "settings". Only the exact
// words "true" / "false" change a default.
HXSettings hx_parse_settings(const std::string& text);
// False when the file is missing or unreadable; out then holds the defaults.
bool hx_read_settings(const std::string& path, HXSettings& out);
// Replaces the file atomically; false when it could not be written.
bool hx_write_settings(const std::string& path, const HXSettings& settings);
// The file's name in the work folder.
extern const char kSettingsFileName[];
