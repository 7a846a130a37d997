/*
 * Reads and writes the idle elements as text within the settings' unknown_tags string, by
 * searching for the exact tags rather than parsing XML. The times start from the defaults of
 * HXIdleTimes, and an element that is missing or malformed leaves its default standing. Command
 * line options are applied last and so win over the settings. The settings pages store their rows
 * through the same element functions.
 */
#include "app/HXIdleOptions.h"

#include <algorithm>
#include <cstdlib>

#include "app/CommandLine.h"
#include "model/SettingsFile.h"

namespace {

// The text of <name>...</name> among the settings' other elements.
bool element(const std::string& xml, const std::string& name, std::string* out) {
  // The opening tag must match to the letter, so one with attributes is not found; of several, the
  // first counts.
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const size_t a = xml.find(open);
  if (a == std::string::npos) return false;
  const size_t b = xml.find(close, a + open.size());
  if (b == std::string::npos) return false;
  *out = xml.substr(a + open.size(), b - a - open.size());
  return true;
}

void number(const std::string& xml, const char* name, int lo, int hi, int* to) {
  std::string v;
  // Six digits at most keep atoi within int and still hold a whole day, 86400. A sign, space or
  // unit rejects the value.
  if (!element(xml, name, &v) || v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
    return;
  const int n = std::atoi(v.c_str());
  if (n >= lo && n <= hi) *to = n;
}

void timeOfDay(const std::string& xml, const char* name, int* to) {
  std::string v;
  // Both digits of the hour are needed: "07:30" gives 450, while "7:30" is ignored.
  if (!element(xml, name, &v) || v.size() != 5 || v[2] != ':') return;
  const std::string h = v.substr(0, 2), m = v.substr(3);
  if ((h + m).find_first_not_of("0123456789") != std::string::npos) return;
  const int hh = std::atoi(h.c_str()), mm = std::atoi(m.c_str());
  if (hh < 24 && mm < 60) *to = hh * 60 + mm;
}

}  // namespace

HXIdleTimes hx_idle_times(const HXCommandLine& options, const HXSettings& settings) {
  HXIdleTimes t;
  const std::string& x = settings.unknown_tags;
  constexpr int kDay = 86400;
  number(x, "idle_dim_after", 0, kDay, &t.dimAfter);
  number(x, "idle_screensaver_after", 0, kDay, &t.saverAfter);
  number(x, "idle_screen_off_after", 0, kDay, &t.offAfter);
  number(x, "idle_home_after", 0, kDay, &t.homeAfter);
  number(x, "idle_dim_percent", 1, 100, &t.dimPercent);
  number(x, "idle_night_dim_percent", 1, 100, &t.nightDimPercent);
  number(x, "idle_night_screensaver_after", 0, kDay, &t.nightSaverAfter);
  timeOfDay(x, "idle_night_from", &t.nightFrom);
  timeOfDay(x, "idle_night_to", &t.nightTo);
  // A negative option leaves the settings' value; 0 replaces it and turns the step off.
  if (options.dimAfter >= 0) t.dimAfter = options.dimAfter;
  if (options.screensaverAfter >= 0) t.saverAfter = options.screensaverAfter;
  if (options.screenOffAfter >= 0) t.offAfter = options.screenOffAfter;
  return t;
}

std::vector<int> hx_idle_wake_sids(const HXSettings& settings) {
  std::string v;
  std::vector<int> sids;
  if (!element(settings.unknown_tags, "idle_wake_on", &v)) return sids;
  for (char& c : v)
    if (c == ',' || c == ';' || c == '\t' || c == '\r' || c == '\n') c = ' ';
  size_t at = 0;
  while (at < v.size()) {
    // After the last word find returns npos, which min turns into the text's size; `at` then
    // passes the end and the loop stops.
    const size_t end = std::min(v.find(' ', at), v.size());
    const std::string word = v.substr(at, end - at);
    at = end + 1;
    // Runs of separators give empty words, skipped here. Nine digits still fit an int.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) continue;
    sids.push_back(std::atoi(word.c_str()));
  }
  return sids;
}

std::string hx_settings_element(const HXSettings& settings, const std::string& name) {
  std::string v;
  return element(settings.unknown_tags, name, &v) ? v : std::string();
}

void hx_settings_set_element(HXSettings& settings, const std::string& name, const std::string& value) {
  std::string& x = settings.unknown_tags;
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const std::string line = open + value + close + "\r\n";
  const size_t a = x.find(open);
  const size_t b = a == std::string::npos ? a : x.find(close, a + open.size());
  if (b == std::string::npos) {
    x += line;
    return;
  }
  size_t end = b + close.size();
  // The old element's line break goes with it, as `line` brings its own; otherwise each save would
  // add an empty line.
  if (x.compare(end, 2, "\r\n") == 0) end += 2;
  x.replace(a, end - a, line);
}
