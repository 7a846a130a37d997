// What a graph of a series' history draws, reduced to its columns and axes
// (history/HistoryGraph.h makes it; the graph window draws it). Plain data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace history {

enum class GraphRange { kDay = 0, kWeek = 1, kMonth = 2 };
struct GraphColumn {
  bool gap = true;
  // The line may run from the previous column into this one: both hold values
  // and no gap lies between them.
  bool joins = false;
  double min = 0, max = 0, mean = 0, last = 0;
  double on = 0;  // a step series: the fraction of the column's time on
};

struct ValueTick {
  double value = 0;
  std::string label;  // in the series' unit: "12 °C"
};

struct TimeTick {
  int64_t t = 0;
  double x = 0;       // its place across the columns, 0 .. columns
  std::string label;  // "18:00", "Mon", "4 Jan"
};

struct Graph {
  GraphRange range = GraphRange::kDay;
  int64_t from = 0, to = 0;
  bool step = false;
  std::string unit;
  std::vector<GraphColumn> columns;
  // The value axis (lo < hi); a step series runs from 0 to 1.
  double lo = 0, hi = 1;
  std::vector<ValueTick> valueTicks;
  std::vector<TimeTick> timeTicks;
  bool hasCurrent = false;
  double current = 0;
  std::string currentText;  // "7.2 °C", "on"
  bool Empty() const { return !hasCurrent; }
};

}  // namespace history
