/*
 * Builds the settings pages for the idle steps and turns the chosen rows back into settings
 * elements. Each row has a list of values in the same order as its captions, so the selected index
 * leads back to the value to save. Create fills the rows from the settings and must come before
 * Save, which has nothing to store without them. Apply works out the times from the settings and
 * the command line again and hands them to the runner, which also counts as activity and wakes the
 * panel.
 */
#include "app/HXIdlePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/HXIdleOptions.h"
#include "app/HXIdleRunner.h"
#include "app/HXKioskPage.h"
#include "app/HXWSettingsPage.h"
#include "base/VTranslate.h"
#include "base/VUtility.h"

namespace {

const std::vector<int> kStepTimes = {0, 10, 30, 60, 120, 300, 600, 900, 1800, 3600};
const std::vector<int> kHomeTimes = {0, 30, 60, 120, 300, 600, 1800};
const std::vector<int> kDimLevels = {10, 20, 30, 40, 50, 60, 70, 80};
const std::vector<int> kNightDimLevels = {5, 10, 15, 20, 30, 40};

// A row of times (or levels): the values and the index of `current`.
struct Choices {
  std::vector<int> values;
  int index = 0;
};

Choices choices(const std::vector<int>& offered, int current) {
  Choices c;
  c.values = hx_idle_time_choices(offered, current);
  // The search finds `current` in any case, because hx_idle_time_choices has added it if it was
  // not offered.
  c.index = static_cast<int>(std::find(c.values.begin(), c.values.end(), current) - c.values.begin());
  return c;
}

// Checks the digits but no range; the callers clamp the dim levels to 1..100 themselves.
int number(const HXSettings& st, const char* name, int fallback) {
  const std::string v = hx_settings_element(st, name);
  if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return std::atoi(v.c_str());
}

class IdlePage : public HXSettingsPage {
 public:
  const wchar_t* Name() const override { return L"idle"; }
  void Create(HXSettingsRows& rows, const HXSettings& st) override {
    // A default HXIdleTimes gives the level shown when the element is missing, the same one
    // hx_idle_times starts from.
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
        // An index outside the list leaves the stored element as it was.
        if (i >= 0 && i < static_cast<int>(r.values.size()))
          hx_settings_set_element(st, r.element, std::to_string(r.values[size_t(i)]));
      }
  }
  void Apply(const HXSettings& st) override {
    // The command line is applied again, so a time given there stays in force whatever was chosen
    // on the page.
    hx_idle_set_times(hx_idle_times(hx_command_line(), st));
    hx_idle_watch(hx_idle_wake_sids(st));
  }

 private:
  // One row's control, the element it is saved to and the values behind its captions; Save and
  // Create handle the rows alike through it.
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

// The night: from and until a time of day (the hours, evening first for the
// start and morning first for the end), its dim level and its screensaver
// time (0: the day's).
class NightPage : public HXSettingsPage {
 public:
  const wchar_t* Name() const override { return L"night"; }
  void Create(HXSettingsRows& rows, const HXSettings& st) override {
    const HXIdleTimes fallback;
    const int from = minuteOfDay(hx_settings_element(st, "idle_night_from"));
    const int to = minuteOfDay(hx_settings_element(st, "idle_night_to"));
    // A missing or malformed end gives -1, and equal ends mean no night to hx_idle_is_night as
    // well; each of these shows as "none".
    const bool night = from >= 0 && to >= 0 && from != to;
    from_ = hours(18, night ? from : -1, true);
    // Without a night the end is preset to 06:00, so choosing only a start already gives a span.
    to_ = hours(5, night ? to : 6 * 60, false);
    fromRow_ = rows.AddChoice(trw("night from").c_str(), captions(from_.values), from_.index);
    toRow_ = rows.AddChoice(trw("night until").c_str(), captions(to_.values), to_.index);
    dim_ = choices(kNightDimLevels, std::clamp(number(st, "idle_night_dim_percent", fallback.nightDimPercent), 1, 100));
    std::vector<std::wstring> levels;
    for (int v : dim_.values) levels.push_back(std::to_wstring(v) + L" %");
    dimRow_ = rows.AddChoice(trw("night dim level").c_str(), levels, dim_.index);
    saver_ = choices(kStepTimes, number(st, "idle_night_screensaver_after", 0));
    std::vector<std::wstring> times;
    // Here 0 means the day's screensaver time, not never, so it needs a caption of its own.
    for (int v : saver_.values) times.push_back(v == 0 ? trw("as day") : hx_idle_time_caption(v));
    saverRow_ = rows.AddChoice(trw("night screensaver").c_str(), times, saver_.index);
  }
  void Save(HXSettings& st) const override {
    if (!fromRow_ || !toRow_ || !dimRow_ || !saverRow_) return;
    const int from = from_.values[size_t(fromRow_->GetIndex())];
    const int to = to_.values[size_t(toRow_->GetIndex())];
    // Without a start there is no night: neither end is kept.
    hx_settings_set_element(st, "idle_night_from", from < 0 ? "" : clock(from));
    hx_settings_set_element(st, "idle_night_to", from < 0 ? "" : clock(to));
    hx_settings_set_element(st, "idle_night_dim_percent", std::to_string(dim_.values[size_t(dimRow_->GetIndex())]));
    hx_settings_set_element(st, "idle_night_screensaver_after",
                            std::to_string(saver_.values[size_t(saverRow_->GetIndex())]));
  }
  void Apply(const HXSettings& st) override { hx_idle_set_times(hx_idle_times(hx_command_line(), st)); }

 private:
  // "HH:MM" as minutes after midnight, or -1.
  static int minuteOfDay(const std::string& v) {
    // The size is tested first, which keeps v[2] and both substr calls within the text.
    if (v.size() != 5 || v[2] != ':' ||
        (v.substr(0, 2) + v.substr(3)).find_first_not_of("0123456789") != std::string::npos)
      return -1;
    const int h = std::atoi(v.substr(0, 2).c_str()), m = std::atoi(v.substr(3).c_str());
    return h < 24 && m < 60 ? h * 60 + m : -1;
  }
  static std::string clock(int minutes) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return b;
  }
  // Every hour from `first`, with `current` among them (-1: "none", offered
  // first when `withNone`).
  static Choices hours(int first, int current, bool withNone) {
    Choices c;
    if (withNone) c.values.push_back(-1);
    // The hours wrap at midnight: from 18 the values run 1080, 1140 up to 1380, then 0 up to 1020.
    for (int i = 0; i < 24; ++i) c.values.push_back((first + i) % 24 * 60);
    if (std::find(c.values.begin(), c.values.end(), current) == c.values.end()) {
      // A time between the hours goes after the hour before it.
      auto at = std::find(c.values.begin(), c.values.end(), current / 60 * 60);
      // 22:30 is 1350 and goes right after 1320. The list is not in ascending order, so
      // upper_bound would not do here. The end is tested because stepping past it is not allowed.
      c.values.insert(at == c.values.end() ? at : at + 1, current);
    }
    c.index = static_cast<int>(std::find(c.values.begin(), c.values.end(), current) - c.values.begin());
    return c;
  }
  static std::vector<std::wstring> captions(const std::vector<int>& minutes) {
    std::vector<std::wstring> out;
    for (int m : minutes) out.push_back(m < 0 ? trw("none") : VUtility::UTF8ToWideString(clock(m)));
    return out;
  }
  // Kept from Create to Save, which looks up each row's index in the list of the same row; a list
  // must not change once its captions are shown.
  Choices from_, to_, dim_, saver_;
  HXSettingsChoice *fromRow_ = nullptr, *toRow_ = nullptr, *dimRow_ = nullptr, *saverRow_ = nullptr;
};

}  // namespace

// `offered` must ascend for upper_bound to find the place: 45 among 30 and 60 goes between them. A
// value already offered is not added twice.
std::vector<int> hx_idle_time_choices(const std::vector<int>& offered, int current) {
  std::vector<int> v = offered;
  if (std::find(v.begin(), v.end(), current) == v.end())
    v.insert(std::upper_bound(v.begin(), v.end(), current), current);
  return v;
}

// Uses the largest unit that divides the time exactly, so nothing is rounded: 7200 shows as 2 h,
// 5400 as 90 min and 90 as 90 s.
std::wstring hx_idle_time_caption(int seconds) {
  if (seconds <= 0) return trw("never");
  if (seconds % 3600 == 0) return trwf("%d h", seconds / 3600);
  if (seconds % 60 == 0) return trwf("%d min", seconds / 60);
  return trwf("%d s", seconds);
}

std::unique_ptr<HXSettingsPage> hx_idle_make_page() {
  return std::make_unique<IdlePage>();
}

std::unique_ptr<HXSettingsPage> hx_idle_make_night_page() {
  return std::make_unique<NightPage>();
}

// Registers the functions that make the pages, not pages already made.
void hx_idle_install_pages() {
  hx_settings_add_page(&hx_idle_make_page);
  hx_settings_add_page(&hx_idle_make_night_page);
  hx_settings_add_page(&hx_kiosk_make_page);
}
