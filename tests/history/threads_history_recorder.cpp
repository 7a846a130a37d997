/*
 * Several threads record into one recorder under a hand-driven clock, then the source is dropped
 * and set again. Once the recorder is destroyed, the file is opened for reading to check that
 * values landed under their source and that the outage split the seen time into two spans.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "history/HistoryRecorder.h"
#include "support/TempFolder.h"

using namespace history;

namespace {
struct Clock {
  std::atomic<int64_t> ms{1'800'000'000'000};
};
}  // namespace

TEST(HistoryRecorder, ValuesFromManyThreadsLandWithTheirSourceAndGaps) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  auto clock = std::make_shared<Clock>();
  std::vector<std::string> notes;
  RecorderOptions o;
  o.now = [clock] { return clock->ms.load(); };
  // The list is declared before the recorder and so outlives it; it is read only after the
  // recorder's scope has closed.
  o.note = [&notes](const std::string& n) { notes.push_back(n); };
  const std::string path = dir.Path("history.sqlite");
  {
    Recorder rec(path, o);
    const unsigned char on = 1;
    rec.Record(101, HXET_SWITCH, &on, 1);  // no source yet: not kept
    rec.SetSource("10.0.0.5");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&rec, clock, t] {
        for (int i = 0; i < 500; ++i) {
          const float v = static_cast<float>(i);
          unsigned char b[4];
          std::memcpy(b, &v, 4);
          rec.Record(300 + t, HXET_SLIDER, b, 4);
          // Four threads add 1 ms per value, 2000 ms in all, in whatever order they run.
          clock->ms += 1;
        }
      });
    for (auto& th : threads) th.join();
    ASSERT_TRUE(rec.Flush(10000));
    clock->ms += 60000;
    rec.SetSource("");  // the link is down
    rec.Record(300, HXET_SLIDER, "\0\0\0\0", 4);
    clock->ms += 60000;
    rec.SetSource("10.0.0.5");
    const char reading[] = "7.5 °C";
    rec.Record(604, HXET_INFO, reading, sizeof reading);
    ASSERT_TRUE(rec.Flush(10000));
    // 4 * 500 slider values plus the one reading; the value before any source and the one while
    // the link was down do not count.
    EXPECT_EQ(rec.Written(), 2001u);
  }
  EXPECT_TRUE(notes.empty());
  Store s;
  std::string error;
  ASSERT_TRUE(s.OpenForReading(path, &error)) << error;
  for (int t = 0; t < 4; ++t) EXPECT_EQ(s.Points({"10.0.0.5", 300 + t, HXET_SLIDER}, 0, INT64_MAX).size(), 500u);
  EXPECT_TRUE(s.Points({"10.0.0.5", 101, HXET_SWITCH}, 0, INT64_MAX).empty());
  const auto spans = s.Spans("10.0.0.5", 0, INT64_MAX);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_LT(spans[0].end, spans[1].start);
  const auto info = s.SeriesOf("10.0.0.5", 604);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].unit, "°C");
}
