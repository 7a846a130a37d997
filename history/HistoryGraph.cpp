#include "history/HistoryGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "base/VTranslate.h"

namespace history {

int64_t RangeMs(GraphRange range) {
  switch (range) {
    case GraphRange::kWeek:
      return 7 * kDayMs;
    case GraphRange::kMonth:
      return 30 * kDayMs;
    case GraphRange::kDay:
    default:
      return kDayMs;
  }
}

namespace {

// The span that holds time t, moving forward through `spans` (times come in
// order); -1 when none does.
class SpanFinder {
 public:
  explicit SpanFinder(const std::vector<Span>& spans) : spans_(spans) {}
  int At(int64_t t) {
    while (i_ < spans_.size() && spans_[i_].end < t) ++i_;
    return i_ < spans_.size() && spans_[i_].start <= t ? static_cast<int>(i_) : -1;
  }

 private:
  const std::vector<Span>& spans_;
  size_t i_ = 0;
};

// What one column gathers before it is finished.
struct Acc {
  bool own = false;
  double min = 0, max = 0, sum = 0, weight = 0, last = 0;
  int firstSpan = -1, lastSpan = -1;
  double known = 0, onTime = 0;  // step series: ms with a value, ms on
  void Add(double lo, double hi, double mean, double w, double lastValue, int span) {
    if (!own) {
      own = true;
      min = lo;
      max = hi;
      firstSpan = span;
    } else {
      min = std::min(min, lo);
      max = std::max(max, hi);
    }
    sum += mean * w;
    weight += w;
    last = lastValue;
    lastSpan = span;
  }
};

struct Columns {
  int64_t from;
  double colMs;
  int n;
  // The columns [first, last] that the time range [t0, t1] touches (a
  // change: t0 == t1), clamped to the graph; false when outside it.
  bool Range(double t0, double t1, int& first, int& last) const {
    const double a = (t0 - static_cast<double>(from)) / colMs;
    const double b = (t1 - static_cast<double>(from)) / colMs;
    if (b < 0 || a >= n) return false;
    first = std::max(0, static_cast<int>(std::floor(a)));
    // A range that ends exactly on a column's start does not reach into it.
    last = std::min(n - 1, t1 > t0 ? static_cast<int>(std::ceil(b)) - 1 : static_cast<int>(std::floor(b)));
    if (last < first) last = first;
    return true;
  }
  double Start(int c) const { return static_cast<double>(from) + c * colMs; }
};

// A step bucket's share of time on: all of it when its least value was on,
// none when its greatest was off, else its mean over the greatest.
double OnShare(const Point& p) {
  if (p.span == 0) return p.last != 0 ? 1.0 : 0.0;
  if (p.min > 0 || p.max < 0) return 1.0;
  if (p.max == 0 && p.min == 0) return 0.0;
  const double top = std::max(std::fabs(p.min), std::fabs(p.max));
  return std::clamp(std::fabs(p.mean) / top, 0.0, 1.0);
}

void gatherLine(const GraphInput& in, const Columns& cols, std::vector<Acc>& acc, double& carried, int& carriedSpan) {
  SpanFinder spans(in.spans);
  for (const Point& p : in.points) {
    const int span = spans.At(p.t);
    int first = 0, last = -1;
    if (cols.Range(static_cast<double>(p.t), static_cast<double>(p.t + p.span), first, last)) {
      const double w = static_cast<double>(std::max<int64_t>(1, p.count));
      for (int c = first; c <= last; ++c) acc[c].Add(p.min, p.max, p.mean, w, p.last, span);
    } else if (p.t < cols.from) {
      carried = p.last;  // held when the graph begins
      carriedSpan = span;
    }
  }
}

void finishLine(const GraphInput& in, const Columns& cols, std::vector<Acc>& acc, double carried, int carriedSpan,
                std::vector<GraphColumn>& out) {
  // The value held from one column into the next, while its span lasts.
  auto reaches = [&](int span, int c) { return span >= 0 && static_cast<double>(in.spans[span].end) > cols.Start(c); };
  bool have = carriedSpan >= 0;
  for (int c = 0; c < cols.n; ++c) {
    Acc& a = acc[c];
    GraphColumn& g = out[c];
    const bool carry = have && reaches(carriedSpan, c);
    if (a.own) {
      // The value held when the column begins counts too, when it is of the
      // same span as the column's first change.
      if (carry && a.firstSpan == carriedSpan) {
        a.min = std::min(a.min, carried);
        a.max = std::max(a.max, carried);
      }
      g.gap = false;
      g.min = a.min;
      g.max = a.max;
      g.mean = a.weight > 0 ? a.sum / a.weight : a.last;
      g.last = a.last;
      carried = a.last;
      carriedSpan = a.lastSpan;
      have = true;
    } else if (carry) {
      g.gap = false;
      g.min = g.max = g.mean = g.last = carried;
      a.firstSpan = a.lastSpan = carriedSpan;
    }
    // A column that holds both ends of a gap shows its band alone: a line
    // through it would bridge the gap.
    const bool split = a.firstSpan != a.lastSpan;
    g.joins = c > 0 && !g.gap && !out[c - 1].gap && a.firstSpan >= 0 && acc[c - 1].lastSpan == a.firstSpan && !split &&
              acc[c - 1].firstSpan == acc[c - 1].lastSpan;
  }
}

void reduceStep(const GraphInput& in, const Columns& cols, std::vector<Acc>& acc, std::vector<GraphColumn>& out) {
  SpanFinder spans(in.spans);
  const double graphEnd = cols.Start(cols.n);
  // Adds [t0, t1) of value `v` (on for `share` of it) to the columns.
  auto add = [&](double t0, double t1, double share, double v) {
    t0 = std::max(t0, static_cast<double>(cols.from));
    t1 = std::min(t1, graphEnd);
    if (t1 <= t0) return;
    int first = 0, last = -1;
    if (!cols.Range(t0, t1, first, last)) return;
    for (int c = first; c <= last; ++c) {
      const double lo = std::max(t0, cols.Start(c)), hi = std::min(t1, cols.Start(c + 1));
      if (hi <= lo) continue;
      acc[c].known += hi - lo;
      acc[c].onTime += share * (hi - lo);
      acc[c].Add(v, v, v, hi - lo, v, 0);
    }
  };
  const size_t n = in.points.size();
  for (size_t i = 0; i < n; ++i) {
    const Point& p = in.points[i];
    const int span = spans.At(p.t);
    if (span < 0) continue;  // outside every span nothing is known
    // The value holds until the next change or the end of its span.
    double end = static_cast<double>(in.spans[span].end);
    if (i + 1 < n) end = std::min(end, static_cast<double>(in.points[i + 1].t));
    double t = static_cast<double>(p.t);
    if (p.span > 0) {
      const double bucketEnd = std::min(end, static_cast<double>(p.t + p.span));
      add(t, bucketEnd, OnShare(p), p.mean);
      t = bucketEnd;
    }
    add(t, end, p.last != 0 ? 1.0 : 0.0, p.last);
  }
  for (int c = 0; c < cols.n; ++c) {
    GraphColumn& g = out[c];
    const Acc& a = acc[c];
    g.gap = a.known <= 0;
    if (g.gap) continue;
    g.on = std::clamp(a.onTime / cols.colMs, 0.0, 1.0);
    g.min = a.min;
    g.max = a.max;
    g.mean = a.weight > 0 ? a.sum / a.weight : a.last;
    g.last = a.last;
    g.joins = c > 0 && !out[c - 1].gap;
  }
}

int decimalsFor(double step) {
  if (!(step > 0) || step >= 1) return 0;
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

// The decimals a reading needs to show itself: none, one or two.
int decimalsOf(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9) return 0;
  if (std::fabs(v * 10 - std::round(v * 10)) < 1e-6) return 1;
  return 2;
}

std::string formatDecimals(double v, int decimals, const std::string& unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) s = s[0] == '-' ? s.substr(1) : s;
  if (!unit.empty()) s += " " + unit;
  return s;
}

// Short names, in the user's language when drawn (tr() at the label).
const char* const kWeekdays[] = {N_("Sun"), N_("Mon"), N_("Tue"), N_("Wed"), N_("Thu"), N_("Fri"), N_("Sat")};
const char* const kMonths[] = {N_("Jan"), N_("Feb"), N_("Mar"), N_("Apr"), N_("May"), N_("Jun"),
                               N_("Jul"), N_("Aug"), N_("Sep"), N_("Oct"), N_("Nov"), N_("Dec")};

std::tm localOf(int64_t ms) {
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&s, &tm);
  return tm;
}

std::vector<TimeTick> timeTicks(GraphRange range, int64_t from, int64_t to, double colMs, int minTickColumns) {
  std::vector<TimeTick> out;
  const double room = std::max(1, minTickColumns);
  const bool hours = range == GraphRange::kDay;
  const int unitMs = static_cast<int>(hours ? kHourMs : kDayMs);
  static const int kHourSteps[] = {1, 2, 3, 4, 6, 12, 24};
  static const int kDaySteps[] = {1, 2, 3, 5, 7, 10, 15, 30};
  int step = hours ? 24 : 30;
  for (int s : hours ? std::vector<int>(std::begin(kHourSteps), std::end(kHourSteps))
                     : std::vector<int>(std::begin(kDaySteps), std::end(kDaySteps)))
    if (s * unitMs / colMs >= room) {
      step = s;
      break;
    }
  auto label = [&](int64_t t, const std::tm& at) {
    char buf[32];
    if (hours)
      std::snprintf(buf, sizeof buf, "%02d:%02d", at.tm_hour, at.tm_min);
    else if (range == GraphRange::kWeek && step == 1)
      std::snprintf(buf, sizeof buf, "%s", tr(kWeekdays[at.tm_wday]));
    else
      std::snprintf(buf, sizeof buf, "%d %s", at.tm_mday, tr(kMonths[at.tm_mon]));
    out.push_back({t, (t - from) / colMs, buf});
  };
  // Every local whole hour or midnight of the range (a day of 23 or 25 hours
  // keeps its ticks on the clock's hours).
  std::tm tm = localOf(from);
  tm.tm_min = tm.tm_sec = 0;
  if (!hours) tm.tm_hour = 0;
  for (int guard = 0; guard < 64 * 24; ++guard) {
    std::tm at = tm;
    at.tm_isdst = -1;
    const int64_t t = static_cast<int64_t>(std::mktime(&at)) * 1000;
    if (t > to) break;
    if (t >= from) {
      if (hours) {
        if (at.tm_hour % step == 0 && at.tm_min == 0) label(t, at);
      } else {
        // Round days of the month; none so near its end that it crowds the
        // first of the next.
        std::tm next = at;
        next.tm_mday = 32;
        next.tm_isdst = -1;
        std::mktime(&next);
        const int days = 32 - next.tm_mday;
        const bool round =
            step == 1 || ((at.tm_mday - 1) % step == 0 && (at.tm_mday == 1 || at.tm_mday + step <= days + 1));
        if (round) label(t, at);
      }
    }
    if (hours)
      ++tm.tm_hour;
    else
      ++tm.tm_mday;
  }
  return out;
}

}  // namespace

std::vector<double> NiceTicks(double& lo, double& hi, int want) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
  if (hi < lo) std::swap(lo, hi);
  if (hi - lo < 1e-9) {
    const double pad = std::max(1.0, std::fabs(lo) * 0.05);
    lo -= pad;
    hi += pad;
  }
  const double raw = (hi - lo) / std::max(1, want);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / mag;
  const double step = (norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10) * mag;
  const double first = std::floor(lo / step + 1e-9), last = std::ceil(hi / step - 1e-9);
  lo = first * step;
  hi = last * step;
  std::vector<double> out;
  for (double k = first; k <= last + 0.5; k += 1) out.push_back(k * step);
  return out;
}

std::string FormatValue(double v, double step, const std::string& unit) {
  return formatDecimals(v, decimalsFor(step), unit);
}

Graph Reduce(const GraphInput& in, GraphRange range, int64_t to, int columns, int minTickColumns) {
  Graph g;
  g.range = range;
  g.to = to;
  g.from = to - RangeMs(range);
  g.step = in.step;
  g.unit = in.unit;
  const int n = std::max(0, columns);
  g.columns.assign(n, GraphColumn());
  const Columns cols{g.from, static_cast<double>(RangeMs(range)) / std::max(1, n), n};
  std::vector<Acc> acc(n);
  if (n > 0) {
    if (in.step) {
      reduceStep(in, cols, acc, g.columns);
    } else {
      double carried = 0;
      int carriedSpan = -1;
      gatherLine(in, cols, acc, carried, carriedSpan);
      finishLine(in, cols, acc, carried, carriedSpan, g.columns);
    }
  }
  for (auto it = in.points.rbegin(); it != in.points.rend(); ++it)
    if (it->t <= to) {
      g.hasCurrent = true;
      g.current = it->last;
      break;
    }
  if (g.hasCurrent) {
    if (in.step && (g.current == 0 || g.current == 1))
      g.currentText = g.current != 0 ? tr("on") : tr("off");
    else {
      // As many decimals as the series' readings carry (7.0 °C stays 7.0).
      int decimals = 0;
      for (const Point& p : in.points) decimals = std::max(decimals, decimalsOf(p.last));
      g.currentText = formatDecimals(g.current, decimals, in.step ? std::string() : in.unit);
    }
  }
  if (in.step) {
    g.lo = 0;
    g.hi = 1;
    for (double v : {0.0, 0.5, 1.0}) g.valueTicks.push_back({v, formatDecimals(v * 100, 0, "%")});
  } else {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const GraphColumn& c : g.columns)
      if (!c.gap) {
        lo = std::min(lo, c.min);
        hi = std::max(hi, c.max);
      }
    if (lo > hi) lo = hi = g.hasCurrent ? g.current : 0;
    const std::vector<double> ticks = NiceTicks(lo, hi, 4);
    g.lo = lo;
    g.hi = hi;
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
    for (double v : ticks) g.valueTicks.push_back({v, FormatValue(v, step, in.unit)});
  }
  if (n > 0) g.timeTicks = timeTicks(range, g.from, g.to, cols.colMs, minTickColumns);
  return g;
}

}  // namespace history
