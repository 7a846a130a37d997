// A series reduced to a graph's columns: gaps stay gaps, bands hold every
// value of their column, step series become bars of time on, and the axes
// read in the series' unit and in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "history/HistoryGraph.h"

using history::Graph;
using history::GraphInput;
using history::GraphRange;
using history::kDayMs;
using history::kHourMs;
using history::kMinuteMs;
using history::Point;
using history::Reduce;

namespace {

// 2027-01-04 00:00 UTC: the graphs below end a day (or a week) after it.
constexpr int64_t kT0 = 1799020800000LL;

class UtcClock : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcClock);

Point change(int64_t t, double v) {
  Point p;
  p.t = t;
  p.min = p.max = p.mean = p.last = v;
  return p;
}

Point bucket(int64_t t, int64_t span, double lo, double hi, double mean, double last, int64_t n) {
  Point p;
  p.t = t;
  p.span = span;
  p.min = lo;
  p.max = hi;
  p.mean = mean;
  p.last = last;
  p.count = n;
  return p;
}

// One change every `every` from `a` to `b` (exclusive), value = hour of day.
void every(GraphInput& in, int64_t a, int64_t b, int64_t every) {
  for (int64_t t = a; t < b; t += every) in.points.push_back(change(t, double((t - kT0) / kHourMs)));
}

// Columns as a string: '.' gap, '-' a value that joins the one before, '|'
// a value that starts a new piece of line.
std::string shape(const Graph& g) {
  std::string s;
  for (const auto& c : g.columns) s += c.gap ? '.' : c.joins ? '-' : '|';
  return s;
}

}  // namespace

// A day in 24 columns of one hour; whatever the gap, no line crosses it.
TEST(HistoryGraph, GapsAreNeverBridged) {
  struct Case {
    const char* name;
    std::vector<history::Span> spans;  // hours after kT0, as ms
    const char* shape;
  } cases[] = {
      {"one span", {{0, 24 * kHourMs}}, "|-----------------------"},
      {"down 10 to 14 h", {{0, 10 * kHourMs}, {14 * kHourMs, 24 * kHourMs}}, "|---------....|---------"},
      // Both ends of the gap fall in column 12: its band shows, the line
      // stops before it and starts again after it.
      {"a gap inside a column",
       {{0, 12 * kHourMs + 25 * kMinuteMs}, {12 * kHourMs + 35 * kMinuteMs, 24 * kHourMs}},
       "|-----------||----------"},
      {"not yet running", {{18 * kHourMs, 24 * kHourMs}}, "..................|-----"},
      {"stopped early", {{0, 6 * kHourMs}}, "|-----.................."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphInput in;
    for (const auto& s : c.spans) {
      in.spans.push_back({kT0 + s.start, kT0 + s.end});
      every(in, kT0 + s.start, kT0 + s.end, 10 * kMinuteMs);
    }
    const Graph g = Reduce(in, GraphRange::kDay, kT0 + kDayMs, 24, 1);
    EXPECT_EQ(shape(g), c.shape);
  }
}

// A value carried forward fills its span's columns, and stops with the span.
TEST(HistoryGraph, ValuesHoldUntilTheirSpanEnds) {
  GraphInput in;
  in.spans = {{kT0 - kHourMs, kT0 + 5 * kHourMs}, {kT0 + 7 * kHourMs, kT0 + 24 * kHourMs}};
  in.points = {change(kT0 - 30 * kMinuteMs, 4.0),  // before the graph: held into it
               change(kT0 + 2 * kHourMs, 6.0), change(kT0 + 8 * kHourMs + kMinuteMs, 9.0)};
  const Graph g = Reduce(in, GraphRange::kDay, kT0 + kDayMs, 24, 1);
  EXPECT_EQ(shape(g), "|----...|---------------");
  EXPECT_DOUBLE_EQ(g.columns[0].last, 4.0);
  EXPECT_DOUBLE_EQ(g.columns[1].mean, 4.0);
  // Column 2 held 4 until its change to 6.
  EXPECT_DOUBLE_EQ(g.columns[2].min, 4.0);
  EXPECT_DOUBLE_EQ(g.columns[2].max, 6.0);
  EXPECT_DOUBLE_EQ(g.columns[4].last, 6.0);
  // After the gap nothing is known until the next change (hour 8).
  EXPECT_TRUE(g.columns[7].gap);
  EXPECT_DOUBLE_EQ(g.columns[23].last, 9.0);
  EXPECT_TRUE(g.hasCurrent);
  EXPECT_EQ(g.currentText, "9");
}

TEST(HistoryGraph, EachColumnHoldsItsMinimumAndMaximum) {
  GraphInput in;
  in.unit = "°C";
  in.spans = {{kT0, kT0 + kDayMs}};
  // Column 2 sees 3, 9, 1, 5; an hourly bucket straddles columns 5 and 6.
  for (double v : {3.0, 9.0, 1.0, 5.0})
    in.points.push_back(change(kT0 + 2 * kHourMs + int64_t(in.points.size()) * 10 * kMinuteMs, v));
  in.points.push_back(bucket(kT0 + 5 * kHourMs + 30 * kMinuteMs, kHourMs, -2.5, 11.0, 4.0, 7.25, 360));
  const Graph g = Reduce(in, GraphRange::kDay, kT0 + kDayMs, 24, 1);
  const auto& c2 = g.columns[2];
  EXPECT_DOUBLE_EQ(c2.min, 1.0);
  EXPECT_DOUBLE_EQ(c2.max, 9.0);
  EXPECT_DOUBLE_EQ(c2.mean, 4.5);
  EXPECT_DOUBLE_EQ(c2.last, 5.0);
  for (int c : {5, 6}) {
    EXPECT_DOUBLE_EQ(g.columns[c].min, -2.5) << c;
    EXPECT_DOUBLE_EQ(g.columns[c].max, 11.0) << c;
  }
  EXPECT_DOUBLE_EQ(g.columns[7].last, 7.25);  // the bucket's last value holds on
  // The axis covers every band, in whole steps of the unit.
  EXPECT_LE(g.lo, -2.5);
  EXPECT_GE(g.hi, 11.0);
  ASSERT_GE(g.valueTicks.size(), 3u);
  EXPECT_EQ(g.valueTicks.front().label, "-5 °C");
  EXPECT_EQ(g.currentText, "7.25 °C");
}

// On/off in 24 one-hour columns: bars of the share of each hour on, and no
// value carried over a gap.
TEST(HistoryGraph, StepSeriesBecomeBarsOfTimeOn) {
  GraphInput in;
  in.step = true;
  in.spans = {{kT0, kT0 + 12 * kHourMs}, {kT0 + 13 * kHourMs, kT0 + kDayMs}};
  in.points = {change(kT0, 0), change(kT0 + 6 * kHourMs + 30 * kMinuteMs, 1),  // half of hour 6, all of 7 and 8
               change(kT0 + 9 * kHourMs, 0), change(kT0 + 11 * kHourMs, 1),    // on until the span ends at 12
               change(kT0 + 15 * kHourMs, 2),                                  // a state other than 0 counts as on
               // a 5-minute bucket on for half its count, then off
               bucket(kT0 + 20 * kHourMs, 5 * kMinuteMs, 0, 1, 0.5, 0, 10)};
  const Graph g = Reduce(in, GraphRange::kDay, kT0 + kDayMs, 24, 1);
  const double on[24] = {0, 0, 0, 0, 0, 0, 0.5, 1, 1, 0, 0, 1, -1, -1, -1, 1, 1, 1, 1, 1, 2.5 / 60, 0, 0, 0};
  for (int c = 0; c < 24; ++c) {
    SCOPED_TRACE(c);
    if (on[c] < 0) {
      EXPECT_TRUE(g.columns[c].gap);
    } else {
      EXPECT_FALSE(g.columns[c].gap);
      EXPECT_NEAR(g.columns[c].on, on[c], 1e-9);
    }
  }
  EXPECT_EQ(g.currentText, "off");
  EXPECT_EQ(g.valueTicks.back().label, "100 %");
}

TEST(HistoryGraph, AnEmptySeriesIsAllGap) {
  for (bool step : {false, true}) {
    GraphInput in;
    in.step = step;
    in.spans = {{kT0, kT0 + kDayMs}};
    const Graph g = Reduce(in, GraphRange::kWeek, kT0 + kDayMs, 140, 20);
    EXPECT_EQ(g.columns.size(), 140u);
    for (const auto& c : g.columns) EXPECT_TRUE(c.gap);
    EXPECT_FALSE(g.hasCurrent);
    EXPECT_LT(g.lo, g.hi);
    EXPECT_FALSE(g.valueTicks.empty());
    // No columns at all (a window too narrow): nothing to draw, no fault.
    EXPECT_TRUE(Reduce(in, GraphRange::kDay, kT0, 0, 20).columns.empty());
  }
}

TEST(HistoryGraph, NiceValueTicks) {
  struct Case {
    double lo, hi;
    double wantLo, wantHi, step;
    const char* first;
  } cases[] = {
      {0.3, 9.7, 0, 10, 2, "0 °C"},
      {2, 12, 2, 12, 2, "2 °C"},
      {7, 7, 6, 8, 0.5, "6.0 °C"},  // a flat series still gets an axis
      {-0.42, 0.17, -0.5, 0.2, 0.1, "-0.5 °C"},
      {990, 1210, 950, 1250, 50, "950 °C"},
  };
  for (const Case& c : cases) {
    double lo = c.lo, hi = c.hi;
    const std::vector<double> t = history::NiceTicks(lo, hi, 4);
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    EXPECT_DOUBLE_EQ(lo, c.wantLo);
    EXPECT_DOUBLE_EQ(hi, c.wantHi);
    ASSERT_GE(t.size(), 2u);
    EXPECT_NEAR(t[1] - t[0], c.step, 1e-9);
    EXPECT_NEAR(t.back(), c.wantHi, 1e-9);
    EXPECT_EQ(history::FormatValue(t[0], t[1] - t[0], "°C"), c.first);
  }
}

TEST(HistoryGraph, TimeTicksFollowTheRange) {
  struct Case {
    GraphRange range;
    int64_t to;
    int columns, room;
    std::vector<std::string> labels;
  } cases[] = {
      // A day in 300 columns: an hour is 12.5 columns, so every 4 hours.
      {GraphRange::kDay, kT0 + kDayMs + 3 * kHourMs, 300, 40, {"04:00", "08:00", "12:00", "16:00", "20:00", "00:00"}},
      {GraphRange::kWeek, kT0 + 7 * kDayMs - kHourMs, 280, 30, {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
      // Thirty days to 2 Feb in 300 columns: every 5 days, from the first of
      // each month, none crowding the first.
      {GraphRange::kMonth, kT0 + 29 * kDayMs, 300, 40, {"6 Jan", "11 Jan", "16 Jan", "21 Jan", "26 Jan", "1 Feb"}},
  };
  for (const Case& c : cases) {
    GraphInput in;
    const Graph g = Reduce(in, c.range, c.to, c.columns, c.room);
    std::vector<std::string> labels;
    for (const auto& t : g.timeTicks) {
      labels.push_back(t.label);
      EXPECT_GE(t.x, 0);
      EXPECT_LE(t.x, c.columns);
    }
    EXPECT_EQ(labels, c.labels);
  }
}
