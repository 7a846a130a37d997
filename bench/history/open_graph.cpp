// What opening a history graph costs off the display thread: the 30-day graph
// of a series that changed every 10 s for all of those days (the last two
// days as changes, the rest folded into five-minute buckets, as the file
// keeps them), read from the file and reduced to the columns of a plot.
//
// BM_OpenThirtyDayGraph/<columns>: opening the file for reading, the series'
//   kind, its points and spans over the 30 days, and the reduction, per graph.
//   `points` is how many the store gave.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "history/HistoryGraph.h"
#include "history/HistoryStore.h"

namespace {

using history::kDayMs;

constexpr int kEveryMs = 10 * 1000;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The file, made once for every run: 30 days (and a little) of a reading
// every 10 s, written a day per batch, then folded as the recorder folds.
struct File {
  std::string dir, path;
  int64_t now = 0;
  history::SeriesKey key{"bench", 604, 14};
  File() {
    char tmpl[] = "/tmp/oxa-bench-graph-XXXXXX";
    const char* d = mkdtemp(tmpl);
    dir = d ? d : "/tmp";
    path = dir + "/history.sqlite";
    now = nowMs();
    history::Store store;
    std::string note;
    if (!store.Open(path, &note)) return;
    history::SeriesInfo info;
    info.key = key;
    info.unit = "°C";
    int64_t span = 0;
    const int64_t start = now - 31 * kDayMs;
    for (int64_t day = start; day < now; day += kDayMs) {
      std::vector<history::Change> batch;
      for (int64_t t = day; t < std::min(now, day + kDayMs); t += kEveryMs) {
        history::Change c;
        c.series = info;
        c.t = t;
        c.value = std::round((6 + 4 * std::sin(t / 3.6e6)) * 10) / 10;
        batch.push_back(c);
      }
      span = store.WriteBatch(batch, key.server, span, start, std::min(now, day + kDayMs));
    }
    store.Maintain(now, history::kDefaultCapBytes);
  }
  ~File() {
    for (const char* f : {"/history.sqlite", "/history.sqlite-wal", "/history.sqlite-shm"})
      std::remove((dir + f).c_str());
    rmdir(dir.c_str());
  }
};

File& file() {
  static File f;
  return f;
}

void BM_OpenThirtyDayGraph(benchmark::State& state) {
  File& f = file();
  const int columns = static_cast<int>(state.range(0));
  size_t points = 0;
  for (auto _ : state) {
    history::Store store;
    std::string error;
    if (!store.OpenForReading(f.path, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    history::GraphInput in;
    for (const auto& s : store.SeriesOf(f.key.server, f.key.sid))
      if (s.key.kind == f.key.kind) in.step = s.step, in.unit = s.unit;
    const int64_t from = f.now - history::RangeMs(history::GraphRange::kMonth);
    in.points = store.Points(f.key, from - history::kHourMs, f.now);
    in.spans = store.Spans(f.key.server, from - history::kHourMs, f.now);
    points = in.points.size();
    history::Graph g = history::Reduce(in, history::GraphRange::kMonth, f.now, columns, 40);
    benchmark::DoNotOptimize(g.columns.data());
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_OpenThirtyDayGraph)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
