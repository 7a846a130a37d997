#include "app/HXIdleOptions.h"

#include <cstdlib>

#include "app/CommandLine.h"
#include "app/HXIdleRunner.h"
#include "gl/GLEnv.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/SettingsFile.h"
#include "platform/PlatformDpms.h"

namespace {

// The text of <name>...</name> among the settings' other elements.
bool element(const std::string& xml, const std::string& name, std::string* out) {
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
  if (!element(xml, name, &v) || v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
    return;
  const int n = std::atoi(v.c_str());
  if (n >= lo && n <= hi) *to = n;
}

void timeOfDay(const std::string& xml, const char* name, int* to) {
  std::string v;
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
  if (options.dimAfter >= 0) t.dimAfter = options.dimAfter;
  if (options.screensaverAfter >= 0) t.saverAfter = options.screensaverAfter;
  if (options.screenOffAfter >= 0) t.offAfter = options.screenOffAfter;
  return t;
}

void hx_idle_launch(const HXCommandLine& options, const HXSettings& settings) {
  const HXIdleTimes t = hx_idle_times(options, settings);
  const std::string folder = options.backlight;
  GLWindow::gWinMng.After(0, [t, folder] {
    GLEnv* env = GLEnv::GetMainEnv();
    hx_idle_set_screen_power([](bool off) { PlatformDpmsSetOff(off); });
    hx_idle_start(t, folder, env ? env->GetEventManager() : nullptr);
  });
}
