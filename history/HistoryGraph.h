// A series' history reduced to what a graph of it draws: one column per pixel
// across the window of time shown, each with the minimum, maximum, mean and
// last value the series had in its time (a band and a line that stay true to
// the data at any width, however many points fall into a column), the value
// and time axes, and the value now.
//
// A column with no value known in it is a gap: no span of the server being
// seen covers it, or nothing was recorded there yet. The line never joins two
// columns across a gap, even one shorter than a column. A step series (on/off,
// states) becomes bars: the fraction of each column's time its value was not
// zero, the last value carried forward inside a span only.
//
// Pure: no GL and no file. Times are wall-clock milliseconds since the epoch;
// the time axis is in local time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryStore.h"
#include "model/HistoryGraphData.h"

namespace history {

int64_t RangeMs(GraphRange range);

struct GraphInput {
  std::vector<Point> points;  // oldest first; may begin before `from`
  std::vector<Span> spans;    // oldest first
  bool step = false;
  std::string unit;
};

// The graph of `in` over [to - RangeMs(range), to] in `columns` columns;
// `minTickColumns` is the least room between two time ticks (their labels).
Graph Reduce(const GraphInput& in, GraphRange range, int64_t to, int columns, int minTickColumns);

// Round steps for a value axis over [lo, hi]: about `want` ticks at 1, 2 or 5
// times a power of ten; the axis widened to whole steps.
std::vector<double> NiceTicks(double& lo, double& hi, int want);
// A value as the axis and the current value show it: as many decimals as
// `step` needs (0 for a step of 1 or more), then the unit.
std::string FormatValue(double v, double step, const std::string& unit);

}  // namespace history
