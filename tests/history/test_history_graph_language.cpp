// The graph's own words follow the user's language: the weekday and month
// names of the time axis and a step series' state; the series' unit is the
// server's and stays as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "history/HistoryGraph.h"
#include "support/UseLocale.h"

namespace {

using history::GraphRange;
using history::kDayMs;
using testlocale::Use;

// 2027-01-04 00:00 UTC, a Monday.
constexpr int64_t kT0 = 1799020800000LL;

std::vector<std::string> timeLabels(GraphRange range, int64_t to, int columns, int room) {
  std::vector<std::string> out;
  for (const auto& t : history::Reduce(history::GraphInput(), range, to, columns, room).timeTicks)
    out.push_back(t.label);
  return out;
}

TEST(HistoryGraphLanguage, TheAxesAndAStepSeriesStateSpeakTheLocalesLanguage) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    const char* lang;
    std::vector<std::string> week, month;
    const char* off;
  } cases[] = {
      {"C",
       {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
       {"6 Jan", "11 Jan", "16 Jan", "21 Jan", "26 Jan", "1 Feb"},
       "off"},
      {"de_DE.UTF-8",
       {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
       {"6 Jan", "11 Jan", "16 Jan", "21 Jan", "26 Jan", "1 Feb"},
       "aus"},
      {"fr_FR.UTF-8",
       {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."},
       {"6 janv.", "11 janv.", "16 janv.", "21 janv.", "26 janv.", "1 f\xc3\xa9vr."},
       "\xc3\xa9teint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    Use(c.lang);
    EXPECT_EQ(timeLabels(GraphRange::kWeek, kT0 + 7 * kDayMs - 3600000, 280, 30), c.week);
    EXPECT_EQ(timeLabels(GraphRange::kMonth, kT0 + 29 * kDayMs, 300, 40), c.month);
    history::GraphInput in;
    in.step = true;
    in.spans = {{kT0, kT0 + kDayMs}};
    history::Point p;
    p.t = kT0;
    p.min = p.max = p.mean = p.last = 0;
    in.points = {p};
    EXPECT_EQ(history::Reduce(in, GraphRange::kDay, kT0 + kDayMs, 24, 1).currentText, c.off);
  }
  Use("C");
}

}  // namespace
