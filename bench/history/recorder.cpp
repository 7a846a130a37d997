// What keeping history costs.
//
// BM_RecordTenThousandASecond: a minute of 10,000 changes a second (600,000
//   changes through Record, as the receive thread gives them, then written by
//   the recorder's thread in its batches). `core_percent` is the CPU of the
//   whole process (callers and writer) over the minute those changes span:
//   what the panel pays at that rate.
// BM_YearOfTwoHundredSeries: a simulated year of 200 series changing once a
//   minute, written day by day through the store with the recorder's folding
//   and cap. `file_mb` is the file's size at the end (under the 64 MB cap),
//   `days_5min` and `days_hourly` how far back each tier still reaches.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"

namespace {

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string freshDir() {
  char tmpl[] = "/tmp/oxa-bench-history-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? std::string(d) + "/" : std::string("/tmp/");
}

void removeAll(const std::string& dir) {
  for (const char* f : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"}) std::remove((dir + f).c_str());
  rmdir(dir.c_str());
}

void BM_RecordTenThousandASecond(benchmark::State& state) {
  constexpr int kRate = 10000, kSeconds = 60, kSeries = 200;
  for (auto _ : state) {
    const std::string dir = freshDir();
    int64_t clock = 1'800'000'000'000;
    history::RecorderOptions o;
    o.now = [&clock] { return clock; };
    o.flushIntervalMs = 10000;
    const double cpu0 = processCpuSeconds();
    {
      history::Recorder rec(dir + "history.sqlite", o);
      rec.SetSource("10.0.0.5");
      for (int s = 0; s < kSeconds; ++s) {
        for (int i = 0; i < kRate; ++i) {
          const float v = static_cast<float>(i % 1000) * 0.1f;
          unsigned char b[4];
          std::memcpy(b, &v, 4);
          rec.Record(1000 + i % kSeries, HXET_SLIDER, b, 4);
        }
        clock += 1000;
        // The writer writes at least every 10 s of the recorder's time.
        if (s % 10 == 9) rec.Flush(60000);
      }
      rec.Stop();
    }
    const double cpu = processCpuSeconds() - cpu0;
    state.counters["core_percent"] = 100.0 * cpu / kSeconds;
    state.counters["changes"] = static_cast<double>(kRate) * kSeconds;
    removeAll(dir);
  }
}
BENCHMARK(BM_RecordTenThousandASecond)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_YearOfTwoHundredSeries(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  constexpr int kSeries = 200;
  for (auto _ : state) {
    const std::string dir = freshDir();
    history::Store store;
    std::string note;
    if (!store.Open(dir + "history.sqlite", &note)) {
      state.SkipWithError(note.c_str());
      return;
    }
    const int64_t start = 1'800'000'000'000;
    std::vector<history::Change> batch;
    batch.reserve(kSeries * 60);
    int64_t spanId = 0;
    for (int d = 0; d < days; ++d) {
      for (int h = 0; h < 24; ++h) {
        batch.clear();
        const int64_t hour = start + (d * 24LL + h) * history::kHourMs;
        for (int m = 0; m < 60; ++m)
          for (int s = 0; s < kSeries; ++s) {
            history::Change c;
            c.series.key = {"10.0.0.5", s, HXET_INFO};
            c.series.unit = "°C";
            c.t = hour + m * history::kMinuteMs + s;
            c.value = 20.0 + (d % 30) * 0.1 + m * 0.01;
            batch.push_back(std::move(c));
          }
        spanId = store.WriteBatch(batch, "10.0.0.5", spanId, start, hour + history::kHourMs);
      }
      store.Maintain(start + (d + 1) * history::kDayMs, history::kDefaultCapBytes);
    }
    const int64_t end = start + days * history::kDayMs;
    store.Close();
    struct stat st {};
    stat((dir + "history.sqlite").c_str(), &st);
    state.counters["file_mb"] = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
    history::Store reader;
    if (reader.OpenForReading(dir + "history.sqlite", &note)) {
      const auto points = reader.Points({"10.0.0.5", 7, HXET_INFO}, start, end);
      int64_t oldest5 = end, oldestHour = end;
      for (const auto& p : points) {
        if (p.span == history::kBucket5Ms && p.t < oldest5) oldest5 = p.t;
        if (p.span == history::kBucket60Ms && p.t < oldestHour) oldestHour = p.t;
      }
      state.counters["days_5min"] = static_cast<double>(end - oldest5) / history::kDayMs;
      state.counters["days_hourly"] = static_cast<double>(end - oldestHour) / history::kDayMs;
    }
    removeAll(dir);
  }
}
BENCHMARK(BM_YearOfTwoHundredSeries)->Arg(365)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
