/*
 * Runs the history store on real files in temporary folders: what WriteBatch puts in must come
 * back through Points, Spans and SeriesOf. Each fixture test starts on its own freshly opened file
 * and passes the current time to writes and to Maintain, so ageing by days or years needs no
 * waiting. The HistoryFile tests open their own files to cover damaged and foreign content, and a
 * recording process that is killed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "support/TempFolder.h"
#include "support/Waits.h"

using namespace history;

namespace {

constexpr int64_t kNow = 1'800'000'000'000;  // a fixed date, so buckets line up the same way every run

SeriesInfo outside(const std::string& server = "10.0.0.5") {
  SeriesInfo s;
  s.key = {server, 604, HXET_INFO};
  s.unit = "°C";
  return s;
}

Change change(const SeriesInfo& s, int64_t t, double v) {
  Change c;
  c.series = s;
  c.t = t;
  c.value = v;
  return c;
}

struct StoreFixture : ::testing::Test {
  TempFolder dir;
  std::string path = dir.Path("history.sqlite");
  Store store;
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    std::string note;
    ASSERT_TRUE(store.Open(path, &note)) << note;
    EXPECT_EQ(note, "");
  }
};

}  // namespace

TEST_F(StoreFixture, TwoHomesNeverMix) {
  ASSERT_GT(store.WriteBatch({change(outside("10.0.0.5"), kNow - 1000, 7.5), change(outside("demo"), kNow - 900, -3)},
                             "10.0.0.5", 0, kNow - 2000, kNow),
            0);
  const auto a = store.Points(outside("10.0.0.5").key, kNow - kHourMs, kNow);
  const auto b = store.Points(outside("demo").key, kNow - kHourMs, kNow);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_DOUBLE_EQ(a[0].last, 7.5);
  EXPECT_DOUBLE_EQ(b[0].last, -3);
  const auto info = store.SeriesOf("10.0.0.5", 604);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].unit, "°C");
  EXPECT_TRUE(store.SeriesOf("10.0.0.6", 604).empty());
}

TEST_F(StoreFixture, AgedChangesFoldIntoBucketsAndOldBucketsGo) {
  const SeriesInfo s = outside();
  // Three changes in one 5-minute bucket 50 hours ago, one an hour ago.
  const int64_t old = (kNow - 50 * kHourMs) / kBucket5Ms * kBucket5Ms;
  // The three old values give min 4, max 8, mean (4 + 8 + 6) / 3 = 6 and last 6. The empty source
  // with span id 0 writes changes without a span, hence a result of 0 is accepted.
  ASSERT_GE(store.WriteBatch({change(s, old + 1000, 4), change(s, old + 2000, 8), change(s, old + 3000, 6),
                              change(s, kNow - kHourMs, 10)},
                             "", 0, 0, kNow),
            0);
  store.Maintain(kNow, kDefaultCapBytes);
  auto points = store.Points(s.key, kNow - 3 * kDayMs, kNow);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].t, old);
  EXPECT_EQ(points[0].span, kBucket5Ms);
  EXPECT_DOUBLE_EQ(points[0].min, 4);
  EXPECT_DOUBLE_EQ(points[0].max, 8);
  EXPECT_DOUBLE_EQ(points[0].mean, 6);
  EXPECT_DOUBLE_EQ(points[0].last, 6);
  EXPECT_EQ(points[0].count, 3);
  EXPECT_EQ(points[1].span, 0);
  EXPECT_DOUBLE_EQ(points[1].last, 10);

  // 91 days on the bucket is hourly; past two years it is gone.
  store.Maintain(kNow + 91 * kDayMs, kDefaultCapBytes);
  // Only the clock given to Maintain moved on; the points keep their own times, so the same window
  // still finds them. The change that was an hour old has now aged into an hourly bucket too.
  points = store.Points(s.key, kNow - 3 * kDayMs, kNow);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].span, kBucket60Ms);
  EXPECT_EQ(points[0].t, old / kBucket60Ms * kBucket60Ms);
  EXPECT_DOUBLE_EQ(points[0].mean, 6);
  EXPECT_EQ(points[1].span, kBucket60Ms);
  store.Maintain(kNow + 731 * kDayMs, kDefaultCapBytes);
  EXPECT_TRUE(store.Points(s.key, kNow - 3 * kDayMs, kNow).empty());
}

TEST_F(StoreFixture, SpansMarkWhatWasSeen) {
  // Span id 0 starts a new span and the returned id names it; passing that id back moves the end
  // of the same span, here from kNow - 8000 to kNow - 5000.
  const int64_t id = store.WriteBatch({}, "demo", 0, kNow - 10000, kNow - 8000);
  ASSERT_GT(id, 0);
  ASSERT_EQ(store.WriteBatch({}, "demo", id, kNow - 10000, kNow - 5000), id);  // the span grows
  ASSERT_GT(store.WriteBatch({}, "demo", 0, kNow - 2000, kNow), id);           // a new one after a gap
  const auto spans = store.Spans("demo", kNow - kHourMs, kNow);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].start, kNow - 10000);
  EXPECT_EQ(spans[0].end, kNow - 5000);
  EXPECT_EQ(spans[1].start, kNow - 2000);
  EXPECT_TRUE(store.Spans("10.0.0.5", kNow - kHourMs, kNow).empty());
}

TEST_F(StoreFixture, TheCapHoldsAndTheNewestStay) {
  const int64_t cap = 1024 * 1024;
  std::vector<Change> batch;
  for (int day = 0; day < 40; ++day) {
    batch.clear();
    for (int i = 0; i < 5000; ++i) {
      SeriesInfo s = outside();
      // 5000 changes over 50 sids make 100 per series a day, one second apart across the whole
      // batch.
      s.key.sid = i % 50;
      batch.push_back(change(s, kNow - (40 - day) * kDayMs + i * 1000, i));
    }
    ASSERT_GE(store.WriteBatch(batch, "", 0, 0, kNow), 0);
    // The clock stands one day after the start of the batch just written, so day 39 is maintained
    // at kNow itself.
    store.Maintain(kNow - (39 - day) * kDayMs, cap);
    ASSERT_LE(store.UsedBytes(), cap) << "day " << day;
  }
  SeriesInfo newest = outside();
  // The last change of a batch has i = 4999 and so lands on sid 49. Its final batch starts at kNow
  // - 1 day, inside the first window below; the second window covers the oldest days, which the
  // cap must have pushed out.
  newest.key.sid = 4999 % 50;
  EXPECT_FALSE(store.Points(newest.key, kNow - kDayMs - kHourMs, kNow).empty());
  EXPECT_TRUE(store.Points(newest.key, kNow - 40 * kDayMs, kNow - 30 * kDayMs).empty());
}

TEST(HistoryFile, ADamagedFileIsSetAsideAndAFreshOneStarts) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  const std::string garbage(8192, '\x5a');
  dir.Write("history.sqlite", garbage);
  Store store;
  std::string note;
  ASSERT_TRUE(store.Open(dir.Path("history.sqlite"), &note));
  EXPECT_NE(note.find("moved to"), std::string::npos) << note;
  // Set only if a file with the new name holds the damaged bytes unchanged, so losing or rewriting
  // them fails the test.
  bool aside = false;
  for (const std::string& name : dir.List())
    if (name.rfind("history.sqlite.damaged-", 0) == 0) aside = dir.Read(name) == garbage;
  EXPECT_TRUE(aside);
  EXPECT_GT(store.WriteBatch({change(outside(), kNow, 1)}, "", 0, 0, kNow), -1);
  EXPECT_EQ(store.Points(outside().key, kNow - 1, kNow).size(), 1u);
}

TEST(HistoryFile, AReaderRefusesWhatIsNotAHistoryFile) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  Store reader;
  std::string error;
  EXPECT_FALSE(reader.OpenForReading(dir.Path("missing.sqlite"), &error));
  EXPECT_NE(error.find("missing.sqlite"), std::string::npos);
  dir.Write("other.sqlite", "not a database at all, just text that is long enough to look like a header");
  EXPECT_FALSE(reader.OpenForReading(dir.Path("other.sqlite"), &error));
}

// A kill in the middle of recording costs at most the batch being written:
// the file opens, and what was flushed before is there.
TEST(HistoryFile, AKillWhileRecordingLeavesAFileThatOpens) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.Path("history.sqlite");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The recorder is built in the child, after the fork, so nothing it opens or starts is shared
  // with the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    RecorderOptions o;
    o.flushIntervalMs = 5;
    Recorder rec(path, o);
    rec.SetSource("demo");
    const unsigned char on = 1, off = 0;
    // Never ends by itself: the child leaves through the failed flush or by SIGKILL. Neighbouring
    // values always differ, as even i sends off and odd i sends on.
    for (long i = 0;; ++i) {
      rec.Record(101, HXET_SWITCH, (i & 1) ? &on : &off, 1);
      // Records 0 to 1000 are in by now, which is where the 1001 points expected at the end come
      // from. The byte goes out only once they are flushed.
      if (i == 1000) {
        if (!rec.Flush(10000)) _exit(1);  // the parent's read then ends at once
        (void)!write(ready[1], "x", 1);
      }
    }
  }
  // Whatever the test's outcome, the child does not outlive it.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      // kill() with 0 or -1 would signal a whole group of processes, so a cleared pid must stop
      // here.
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  // Without this the parent would hold a write end itself, and the read would block forever if the
  // child exited without sending its byte.
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  // Let it write a few more batches, then kill it in the middle of one.
  std::string error;
  // More than 5000 points proves that batches after the flushed 1001 have landed, read through a
  // second connection while the child still writes.
  ASSERT_TRUE(testwait::Eventually([&] {
    Store s;
    return s.OpenForReading(path, &error) && s.Points({"demo", 101, HXET_SWITCH}, 0, INT64_MAX).size() > 5000;
  }));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // The child is already reaped and its pid may be reused, so the destructor must not signal it
  // again.
  reaper.pid = -1;
  Store after;
  std::string note;
  ASSERT_TRUE(after.Open(path, &note));
  EXPECT_EQ(note, "") << "the file was set aside: " << note;
  EXPECT_GE(after.Points({"demo", 101, HXET_SWITCH}, 0, INT64_MAX).size(), 1001u);
}
