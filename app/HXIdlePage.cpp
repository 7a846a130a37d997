#include "app/HXIdlePage.h"

#include <algorithm>

#include "app/CommandLine.h"
#include "app/HXIdleOptions.h"
#include "app/HXIdleRunner.h"
#include "app/HXKioskPage.h"
#include "app/HXWSettingsPage.h"
#include "base/VTranslate.h"

namespace {

const std::vector<int> kStepTimes = {0, 10, 30, 60, 120, 300, 600, 900, 1800, 3600};
const std::vector<int> kHomeTimes = {0, 30, 60, 120, 300, 600, 1800};
const std::vector<int> kDimLevels = {10, 20, 30, 40, 50, 60, 70, 80};

// A row of times (or levels): the values and the index of `current`.
struct Choices {
  std::vector<int> values;
  int index = 0;
};

Choices choices(const std::vector<int>& offered, int current) {
  Choices c;
  c.values = hx_idle_time_choices(offered, current);
  c.index = static_cast<int>(std::find(c.values.begin(), c.values.end(), current) - c.values.begin());
  return c;
}

int number(const HXSettings& st, const char* name, int fallback) {
  const std::string v = hx_settings_element(st, name);
  if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return std::atoi(v.c_str());
}

class IdlePage : public HXSettingsPage {
 public:
  const wchar_t* Name() const override { return L"idle"; }
  void Create(HXSettingsRows& rows, const HXSettings& st) override {
    const HXIdleTimes fallback;
    addTime(rows, trw("dim after"), "idle_dim_after", kStepTimes, st);
    addTime(rows, trw("screensaver after"), "idle_screensaver_after", kStepTimes, st);
    addTime(rows, trw("screen off after"), "idle_screen_off_after", kStepTimes, st);
    // The dim level in percent.
    const Choices dim = choices(kDimLevels, std::clamp(number(st, "idle_dim_percent", fallback.dimPercent), 1, 100));
    std::vector<std::wstring> levels;
    for (int v : dim.values) levels.push_back(std::to_wstring(v) + L" %");
    rows_.push_back({rows.AddChoice(trw("dim level").c_str(), levels, dim.index), "idle_dim_percent", dim.values});
    addTime(rows, trw("main menu after"), "idle_home_after", kHomeTimes, st);
  }
  void Save(HXSettings& st) const override {
    for (const Row& r : rows_)
      if (r.choice) {
        const int i = r.choice->GetIndex();
        if (i >= 0 && i < static_cast<int>(r.values.size()))
          hx_settings_set_element(st, r.element, std::to_string(r.values[size_t(i)]));
      }
  }
  void Apply(const HXSettings& st) override {
    hx_idle_set_times(hx_idle_times(hx_command_line(), st));
    hx_idle_watch(hx_idle_wake_sids(st));
  }

 private:
  struct Row {
    HXSettingsChoice* choice;
    std::string element;
    std::vector<int> values;
  };
  void addTime(HXSettingsRows& rows, const std::wstring& caption, const char* element, const std::vector<int>& offered,
               const HXSettings& st) {
    const Choices c = choices(offered, number(st, element, 0));
    std::vector<std::wstring> captions;
    for (int v : c.values) captions.push_back(hx_idle_time_caption(v));
    rows_.push_back({rows.AddChoice(caption.c_str(), captions, c.index), element, c.values});
  }
  std::vector<Row> rows_;
};

}  // namespace

std::vector<int> hx_idle_time_choices(const std::vector<int>& offered, int current) {
  std::vector<int> v = offered;
  if (std::find(v.begin(), v.end(), current) == v.end())
    v.insert(std::upper_bound(v.begin(), v.end(), current), current);
  return v;
}

std::wstring hx_idle_time_caption(int seconds) {
  if (seconds <= 0) return trw("never");
  if (seconds % 3600 == 0) return std::to_wstring(seconds / 3600) + L" h";
  if (seconds % 60 == 0) return std::to_wstring(seconds / 60) + L" min";
  return std::to_wstring(seconds) + L" s";
}

std::unique_ptr<HXSettingsPage> hx_idle_make_page() {
  return std::make_unique<IdlePage>();
}

void hx_idle_install_pages() {
  hx_settings_add_page(&hx_idle_make_page);
  hx_settings_add_page(&hx_kiosk_make_page);
}
