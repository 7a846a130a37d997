// The history file: every value the panel has seen, in SQLite, bounded.
//
// Tiers, each newer than the next:
//   raw    every change, kept 48 hours
//   b5     5-minute buckets (min, max, mean, last, count), kept 90 days
//   b60    hourly buckets of the same, kept two years
//   events text values, kept 90 days
//   spans  the times the panel was seeing a server: outside them a series has
//          a gap (the link was down, or the program was not running)
// Maintain() folds each tier into the next as it ages and holds the file
// under its size cap by dropping the oldest buckets first, whatever the rate
// of changes.
//
// A store is used by one thread at a time (the recorder's writer, or a
// reader such as oxa-cli). A damaged file, or one another process keeps
// locked, is set aside ("history.sqlite.damaged-DATE") and started afresh.
// Times are wall-clock milliseconds since the epoch: they are dates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace history {

constexpr int64_t kMinuteMs = 60 * 1000;
constexpr int64_t kHourMs = 60 * kMinuteMs;
constexpr int64_t kDayMs = 24 * kHourMs;
constexpr int64_t kRawKeepMs = 48 * kHourMs;
constexpr int64_t kBucket5Ms = 5 * kMinuteMs;
constexpr int64_t kBucket5KeepMs = 90 * kDayMs;
constexpr int64_t kBucket60Ms = kHourMs;
constexpr int64_t kBucket60KeepMs = 730 * kDayMs;
constexpr int64_t kEventsKeepMs = 90 * kDayMs;
constexpr int64_t kDefaultCapBytes = 64LL * 1024 * 1024;

struct SeriesKey {
  std::string server;
  int sid = 0;
  int kind = 0;  // the element kind (HXELEMENTTYPE)
};

struct SeriesInfo {
  SeriesKey key;
  bool step = false;
  std::string unit;
};

// One change (raw) or one bucket: for a change min = max = mean = last.
struct Point {
  int64_t t = 0;     // the change's time, or the bucket's start
  int64_t span = 0;  // 0 for a change, else the bucket's length
  double min = 0, max = 0, mean = 0, last = 0;
  int64_t count = 1;
};

struct TextEvent {
  int64_t t = 0;
  std::string text;
};

struct Span {
  int64_t start = 0, end = 0;
};

// What a batch writes: changes, text events and the spans seen.
struct Change {
  SeriesInfo series;
  int64_t t = 0;
  bool isText = false;
  double value = 0;
  std::string text;
};

class Store {
 public:
  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens (creating) the file. A damaged or locked one is set aside and a
  // fresh one made; `note` then says what happened (one line for the log).
  // False only when no file can be had at all (`note` says why).
  bool Open(const std::string& path, std::string* note);
  // For readers: opens an existing file read-only; false when it is missing
  // or not a history file.
  bool OpenForReading(const std::string& path, std::string* error);
  bool IsOpen() const { return db_ != nullptr; }
  void Close();
  const std::string& Path() const { return path_; }

  // One transaction: the changes, and the span [spanStart, now] of `server`
  // (spanId 0 opens a new span; its id is returned, -1 on failure). A failure
  // that shows a damaged file sets the file aside and reopens a fresh one.
  int64_t WriteBatch(const std::vector<Change>& changes, const std::string& server, int64_t spanId, int64_t spanStart,
                     int64_t now);

  // Folds aged tiers, drops what is past its keeping time, and holds the
  // file under `capBytes`.
  void Maintain(int64_t now, int64_t capBytes);

  std::vector<SeriesInfo> SeriesOf(const std::string& server, int sid);
  // Points of a series from `from` to `to`, oldest first, each at the finest
  // tier that still holds its time.
  std::vector<Point> Points(const SeriesKey& key, int64_t from, int64_t to);
  std::vector<TextEvent> Events(const SeriesKey& key, int64_t from, int64_t to);
  std::vector<Span> Spans(const std::string& server, int64_t from, int64_t to);

  // The pages in use (the size the file holds, without free pages).
  int64_t UsedBytes();

 private:
  bool openAt(const std::string& path, bool readOnly, std::string* error);
  bool setUp(std::string* error);
  void setAside(const std::string& why, std::string* note);
  int64_t seriesId(const SeriesInfo& s);
  bool exec(const char* sql);
  void fold(const char* from, const char* into, int64_t before, int64_t bucketMs);
  void trimToCap(int64_t capBytes);

  sqlite3* db_ = nullptr;
  std::string path_;
  bool readOnly_ = false;
};

}  // namespace history
