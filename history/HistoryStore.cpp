/*
 * Keeps the history in one SQLite file: new values go to raw, and Maintain folds them by age into
 * b5 and then b60, whose rows carry minimum, maximum, mean, last and count. Points reads the three
 * tables together, so a caller gets one list whatever the age of the data. Open checks the file
 * and replaces one it cannot use; WriteBatch and Maintain do nothing on a connection opened for
 * reading. Each batch and each fold is a transaction of its own. The connection is opened without
 * SQLite's mutex, so one thread at a time may use a Store.
 */
#include "history/HistoryStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace history {
namespace {

// A prepared statement, finalised when it goes.
class Stmt {
 public:
  // If the SQL cannot be prepared, st_ stays null and step() reports SQLITE_ERROR, so callers need
  // only check the step.
  Stmt(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
  }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return st_ != nullptr; }
  Stmt& bind(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Stmt& bind(int i, double v) {
    sqlite3_bind_double(st_, i, v);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the string may go before the step.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return st_ ? sqlite3_step(st_) : SQLITE_ERROR; }
  // A stepped statement must be reset before it can be bound again; the loops that reuse one call
  // this after each row.
  void reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  int64_t i64(int c) const { return sqlite3_column_int64(st_, c); }
  double dbl(int c) const { return sqlite3_column_double(st_, c); }
  // i64() reads a NULL as 0, so this is needed to tell min(t) of an empty table from a real time
  // of 0.
  bool null(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  std::string text(int c) const {
    const unsigned char* t = sqlite3_column_text(st_, c);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, c)))
             : std::string();
  }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// Only these codes condemn a file in WriteBatch. A full disk or a lock held elsewhere costs the
// batch but leaves the file in place.
bool damaged(int rc) {
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Runs at every writable open, hence IF NOT EXISTS and OR IGNORE. In b5 and b60, t is the start of
// the bucket, and the key (series, t) is what fold's ON CONFLICT relies on. raw and events keep
// their row ids because trimToCap deletes by them. The format row is how OpenForReading recognises
// the file.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS series(id INTEGER PRIMARY KEY, server TEXT NOT NULL, sid INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, step INTEGER NOT NULL DEFAULT 0, unit TEXT NOT NULL DEFAULT '',"
    " UNIQUE(server, sid, kind));"
    "CREATE TABLE IF NOT EXISTS raw(series INTEGER NOT NULL, t INTEGER NOT NULL, v REAL NOT NULL);"
    "CREATE INDEX IF NOT EXISTS raw_series_t ON raw(series, t);"
    "CREATE TABLE IF NOT EXISTS b5(series INTEGER NOT NULL, t INTEGER NOT NULL, vmin REAL NOT NULL,"
    " vmax REAL NOT NULL, vmean REAL NOT NULL, vlast REAL NOT NULL, n INTEGER NOT NULL,"
    " PRIMARY KEY(series, t)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS b60(series INTEGER NOT NULL, t INTEGER NOT NULL, vmin REAL NOT NULL,"
    " vmax REAL NOT NULL, vmean REAL NOT NULL, vlast REAL NOT NULL, n INTEGER NOT NULL,"
    " PRIMARY KEY(series, t)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS events(series INTEGER NOT NULL, t INTEGER NOT NULL, text TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_series_t ON events(series, t);"
    "CREATE TABLE IF NOT EXISTS spans(id INTEGER PRIMARY KEY, server TEXT NOT NULL, start INTEGER NOT NULL,"
    " end INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS spans_server_end ON spans(server, end);"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('format', 'oxa-remote history 1');";

// Local time in a form fit for a file name, such as 20250131-142530.
std::string dateSuffix() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Aggregate of rows of one series within one bucket.
struct Acc {
  // n == 0 marks an empty aggregate; sum is weighted by row counts, so sum / n is the true mean.
  int64_t series = -1, t = 0;
  double min = 0, max = 0, sum = 0, last = 0;
  int64_t n = 0;
};

}  // namespace

Store::Store() = default;
Store::~Store() {
  Close();
}

void Store::Close() {
  // The v2 close puts off the real close until the last statement is finalised. OpenForReading
  // needs that: its statement is still alive when it closes on a file without the format row.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Store::exec(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// The file is written in small batches and read a graph at a time: a small
// page cache serves it. Without this each connection would take twenty pages
// in bulk at its start and let its cache grow to 2 MiB over the months. Before
// SQLite's first use in the process (its configuration is process-wide; a
// refusal, when something else started SQLite first, changes nothing).
void configureOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); });
}

}  // namespace

bool Store::openAt(const std::string& path, bool readOnly, std::string* error) {
  configureOnce();
  Close();
  path_ = path;
  readOnly_ = readOnly;
  if (!readOnly) {
    // What a home did and when is nobody else's business: the file (and the
    // log files SQLite makes beside it, which take its mode) is the user's.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still hands back a connection: it holds the message, and it has to be
    // closed.
    if (error) *error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return false;
  }
  // Waits up to a second for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db_, 1000);
  exec("PRAGMA cache_size=-256");  // KiB
  exec("PRAGMA mmap_size=0");      // pages read into the cache, not mapped
  return true;
}

bool Store::setUp(std::string* error) {
  // Incremental vacuum gives pages back as the cap drops old buckets; it only
  // takes on a file that has no table yet.
  exec("PRAGMA auto_vacuum=INCREMENTAL");
  {
    // The check comes before the journal mode and the tables are written, so a damaged file is set
    // aside without these changes. A sound file gives the single row "ok"; otherwise the first row
    // describes the damage and becomes the error.
    Stmt check(db_, "PRAGMA quick_check");
    const int rc = check.step();
    if (rc != SQLITE_ROW || check.text(0) != "ok") {
      if (error) *error = rc == SQLITE_ROW ? check.text(0) : std::string(sqlite3_errmsg(db_));
      return false;
    }
  }
  {
    Stmt wal(db_, "PRAGMA journal_mode=WAL");
    if (wal.step() != SQLITE_ROW || wal.text(0) != "wal") {
      if (error) *error = std::string("cannot use a write-ahead log: ") + sqlite3_errmsg(db_);
      return false;
    }
  }
  // A batch lost at a crash is the most a kill can cost; a torn file never.
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA journal_size_limit=4194304");
  // One transaction, so a kill midway leaves no file with half its tables.
  if (!exec("BEGIN IMMEDIATE") || !exec(kSchema) || !exec("COMMIT")) {
    // Read before the ROLLBACK, which would replace the message.
    if (error) *error = sqlite3_errmsg(db_);
    exec("ROLLBACK");
    return false;
  }
  return true;
}

// Closes first, so that SQLite has let go of the files before they are renamed. The log has to
// leave the old name too, or it would lie beside the new database under the name SQLite expects
// for its log. The shared-memory file is merely an index of the log and can be rebuilt.
void Store::setAside(const std::string& why, std::string* note) {
  Close();
  const std::string aside = path_ + ".damaged-" + dateSuffix();
  const bool moved = std::rename(path_.c_str(), aside.c_str()) == 0;
  // The log and shared-memory files belong to the file set aside.
  std::rename((path_ + "-wal").c_str(), (aside + "-wal").c_str());
  ::unlink((path_ + "-shm").c_str());
  if (note) {
    *note = "The history file " + path_ + " could not be used (" + why + ")";
    *note += moved ? "; it was moved to " + aside + " and a new one started" : "; it could not be moved aside";
  }
}

// True can come with a note: the old file was then moved away and an empty one started. The second
// attempt runs only if a file exists at the path, since without one there is nothing to set aside
// and trying again would change nothing.
bool Store::Open(const std::string& path, std::string* note) {
  std::string why;
  if (openAt(path, false, &why) && setUp(&why)) return true;
  const bool exists = ::access(path.c_str(), F_OK) == 0;
  if (exists) {
    setAside(why.empty() ? "unreadable" : why, note);
    if (openAt(path, false, &why) && setUp(&why)) return true;
  }
  Close();
  if (note) *note = "The history file " + path + " cannot be opened: " + why;
  return false;
}

// Neither creates nor alters tables: setUp is skipped, and a missing file is refused before SQLite
// sees it. Any database whose meta table has a format row is accepted; the row's value is not
// compared.
bool Store::OpenForReading(const std::string& path, std::string* error) {
  if (::access(path.c_str(), R_OK) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!openAt(path, true, error)) return false;
  Stmt fmt(db_, "SELECT value FROM meta WHERE key='format'");
  if (!fmt.ok() || fmt.step() != SQLITE_ROW) {
    if (error) *error = path + ": not a history file";
    Close();
    return false;
  }
  return true;
}

// Finds the series or adds it. WriteBatch calls this inside its transaction, so a new series row
// goes away again if the batch fails. The unit is not part of the key: a reading that changes from
// "W" to "kW" stays in its series and the newer unit replaces the old one, while an empty unit
// leaves the stored one alone.
int64_t Store::seriesId(const SeriesInfo& s) {
  Stmt find(db_, "SELECT id, unit FROM series WHERE server=? AND sid=? AND kind=?");
  find.bind(1, s.key.server).bind(2, static_cast<int64_t>(s.key.sid)).bind(3, static_cast<int64_t>(s.key.kind));
  if (find.step() == SQLITE_ROW) {
    const int64_t id = find.i64(0);
    if (!s.unit.empty() && find.text(1) != s.unit) {
      Stmt unit(db_, "UPDATE series SET unit=? WHERE id=?");
      unit.bind(1, s.unit).bind(2, id).step();
    }
    return id;
  }
  Stmt add(db_, "INSERT INTO series(server, sid, kind, step, unit) VALUES(?,?,?,?,?)");
  add.bind(1, s.key.server)
      .bind(2, static_cast<int64_t>(s.key.sid))
      .bind(3, static_cast<int64_t>(s.key.kind))
      .bind(4, static_cast<int64_t>(s.step ? 1 : 0))
      .bind(5, s.unit);
  if (add.step() != SQLITE_DONE) return -1;
  return sqlite3_last_insert_rowid(db_);
}

// Returns -1 if nothing was stored, 0 if it was stored without a server, and otherwise the id of
// the span, which the caller passes back to stretch that span next time. A spanId of 0 starts a
// new span at spanStart. An empty list of changes is valid and just moves the span's end.
int64_t Store::WriteBatch(const std::vector<Change>& changes, const std::string& server, int64_t spanId,
                          int64_t spanStart, int64_t now) {
  if (!db_ || readOnly_) return -1;
  // IMMEDIATE takes the write lock here, so a wait for another writer happens before any row is
  // inserted.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  bool good = rc == SQLITE_OK;
  // The statements live inside this block, so they are finalised before a damaged file is closed
  // and moved below.
  if (good) {
    Stmt raw(db_, "INSERT INTO raw(series, t, v) VALUES(?,?,?)");
    Stmt ev(db_, "INSERT INTO events(series, t, text) VALUES(?,?,?)");
    // Series ids of this batch, found once each.
    std::vector<std::pair<const SeriesInfo*, int64_t>> ids;
    // The pointers kept in ids refer into changes, which stays unmodified here. The unit is
    // compared as well, so a unit that is new within the batch goes through seriesId and is
    // stored.
    for (const Change& c : changes) {
      int64_t id = -1;
      for (const auto& p : ids)
        if (p.first->key.sid == c.series.key.sid && p.first->key.kind == c.series.key.kind &&
            p.first->key.server == c.series.key.server && p.first->unit == c.series.unit) {
          id = p.second;
          break;
        }
      if (id < 0) {
        id = seriesId(c.series);
        if (id < 0) {
          good = false;
          break;
        }
        ids.emplace_back(&c.series, id);
      }
      Stmt& st = c.isText ? ev : raw;
      st.bind(1, id).bind(2, c.t);
      if (c.isText)
        st.bind(3, c.text);
      else
        st.bind(3, c.value);
      rc = st.step();
      st.reset();
      if (rc != SQLITE_DONE) {
        good = false;
        break;
      }
    }
    // Written with the values in one transaction, so values are not stored without the time span
    // that covers them.
    if (good && !server.empty()) {
      if (spanId > 0) {
        Stmt span(db_, "UPDATE spans SET end=? WHERE id=?");
        span.bind(1, now).bind(2, spanId);
        good = span.step() == SQLITE_DONE;
      } else {
        Stmt span(db_, "INSERT INTO spans(server, start, end) VALUES(?,?,?)");
        span.bind(1, server).bind(2, spanStart).bind(3, now);
        good = span.step() == SQLITE_DONE;
        if (good) spanId = sqlite3_last_insert_rowid(db_);
      }
    }
    if (!good) rc = sqlite3_errcode(db_);
  }
  if (good && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return server.empty() ? 0 : spanId;
  // Taken before the ROLLBACK, which sets an error code of its own.
  const int err = good ? sqlite3_errcode(db_) : rc;
  exec("ROLLBACK");
  // Later batches go to the fresh file; this one is not written again.
  if (damaged(err)) {
    std::string note;
    setAside(sqlite3_errstr(err), &note);
    Open(path_, &note);
  }
  return -1;
}

// Merges the rows older than `before` into buckets of bucketMs and deletes them in the same
// transaction, so a failed insert leaves both tables as they were. Rows arrive ordered by series
// and time, so one aggregate at a time is enough.
void Store::fold(const char* from, const char* into, int64_t before, int64_t bucketMs) {
  std::string sel = std::string("SELECT series, t, ") +
                    (std::strcmp(from, "raw") == 0 ? "v, v, v, v, 1" : "vmin, vmax, vmean, vlast, n") + " FROM " +
                    from + " WHERE t < ? ORDER BY series, t";
  // The bucket may already exist from an earlier run. Means are weighted by count: a stored mean
  // of 20 over 3 rows and a new 24 over 1 give (60 + 24) / 4 = 21. On the right-hand side, n is
  // still the old count.
  std::string ins = std::string("INSERT INTO ") + into +
                    "(series, t, vmin, vmax, vmean, vlast, n) VALUES(?,?,?,?,?,?,?)"
                    " ON CONFLICT(series, t) DO UPDATE SET vmin=min(vmin, excluded.vmin),"
                    " vmax=max(vmax, excluded.vmax), vmean=(vmean*n + excluded.vmean*excluded.n)/(n + excluded.n),"
                    " vlast=excluded.vlast, n=n + excluded.n";
  std::string del = std::string("DELETE FROM ") + from + " WHERE t < ?";
  if (!exec("BEGIN IMMEDIATE")) return;
  Stmt rows(db_, sel.c_str());
  Stmt put(db_, ins.c_str());
  rows.bind(1, before);
  Acc a;
  bool good = rows.ok() && put.ok();
  auto flush = [&] {
    if (a.n == 0) return;
    put.bind(1, a.series).bind(2, a.t).bind(3, a.min).bind(4, a.max).bind(5, a.sum / static_cast<double>(a.n));
    put.bind(6, a.last).bind(7, a.n);
    if (put.step() != SQLITE_DONE) good = false;
    put.reset();
    a = Acc{};
  };
  while (good && rows.step() == SQLITE_ROW) {
    const int64_t series = rows.i64(0);
    // Rounds down to the start of the bucket: with buckets of 300000 ms, 1234567 becomes 1200000.
    const int64_t t = rows.i64(1) / bucketMs * bucketMs;
    const int64_t n = std::max<int64_t>(1, rows.i64(6));
    if (a.n > 0 && (series != a.series || t != a.t)) flush();
    // The first row sets both bounds; starting from Acc's zeros would give values between 20 and
    // 22 a minimum of 0.
    if (a.n == 0) {
      a.series = series;
      a.t = t;
      a.min = rows.dbl(2);
      a.max = rows.dbl(3);
    }
    a.min = std::min(a.min, rows.dbl(2));
    a.max = std::max(a.max, rows.dbl(3));
    a.sum += rows.dbl(4) * static_cast<double>(n);
    // Overwritten by each row, so the latest in time order stays.
    a.last = rows.dbl(5);
    a.n += n;
  }
  // The last bucket has no following row to trigger its flush; with no rows at all this does
  // nothing.
  flush();
  if (good) {
    Stmt drop(db_, del.c_str());
    drop.bind(1, before);
    good = drop.step() == SQLITE_DONE;
  }
  exec(good ? "COMMIT" : "ROLLBACK");
}

// Pages on the free list are left out, so a delete counts at once, before any vacuum: 1000 pages
// with 200 free at 4096 bytes are 3276800. A failed query gives 0, which trimToCap reads as within
// the cap.
int64_t Store::UsedBytes() {
  if (!db_) return 0;
  Stmt pages(db_, "PRAGMA page_count");
  Stmt free(db_, "PRAGMA freelist_count");
  Stmt size(db_, "PRAGMA page_size");
  if (pages.step() != SQLITE_ROW || free.step() != SQLITE_ROW || size.step() != SQLITE_ROW) return 0;
  return (pages.i64(0) - free.i64(0)) * size.i64(0);
}

// A cap of 0 or less means no limit.
void Store::trimToCap(int64_t capBytes) {
  if (capBytes <= 0) return;
  // The oldest go first: hourly buckets, then 5-minute ones, then changes,
  // a day (or, for changes, a slice of rows) at a time until the file fits.
  for (int round = 0; round < 10000 && UsedBytes() > capBytes; ++round) {
    bool dropped = false;
    for (const char* tier : {"b60", "b5"}) {
      Stmt oldest(db_, (std::string("SELECT min(t) FROM ") + tier).c_str());
      if (oldest.step() == SQLITE_ROW && !oldest.null(0)) {
        Stmt del(db_, (std::string("DELETE FROM ") + tier + " WHERE t < ?").c_str());
        del.bind(1, oldest.i64(0) + kDayMs);
        dropped = del.step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
        // Leaving after the first tier that lost rows keeps the order: b5 is touched only once b60
        // has nothing to drop.
        if (dropped) break;
      }
    }
    if (!dropped) {
      // Changes are written in time order: the lowest row ids are the oldest.
      exec("DELETE FROM raw WHERE rowid <= (SELECT min(rowid) FROM raw) + 20000");
      exec("DELETE FROM events WHERE rowid <= (SELECT min(rowid) FROM events) + 2000");
      // sqlite3_changes speaks for the events delete alone, so false here does not mean that raw
      // is empty. The count below decides, and it ends the loop when both are empty, as the bare
      // tables can exceed a tiny cap.
      dropped = sqlite3_changes(db_) > 0;
      Stmt left(db_, "SELECT (SELECT count(*) FROM raw) + (SELECT count(*) FROM events)");
      if (!dropped && left.step() == SQLITE_ROW && left.i64(0) == 0) break;
    }
  }
  // Returns the freed pages to the file system in one go, after all the deletes.
  exec("PRAGMA incremental_vacuum");
}

// The order matters: raw is folded into b5 before b5 is folded into b60, the age limits follow,
// and the cap is applied to what remains.
void Store::Maintain(int64_t now, int64_t capBytes) {
  if (!db_ || readOnly_) return;
  // The bound is rounded down to a whole bucket, so a bucket is folded when all of its time is old
  // enough, not in parts. The hourly fold does the same: with 3600000 ms, 8000000 becomes 7200000.
  fold("raw", "b5", (now - kRawKeepMs) / kBucket5Ms * kBucket5Ms, kBucket5Ms);
  fold("b5", "b60", (now - kBucket5KeepMs) / kBucket60Ms * kBucket60Ms, kBucket60Ms);
  Stmt oldHours(db_, "DELETE FROM b60 WHERE t < ?");
  oldHours.bind(1, now - kBucket60KeepMs).step();
  Stmt oldEvents(db_, "DELETE FROM events WHERE t < ?");
  oldEvents.bind(1, now - kEventsKeepMs).step();
  // Judged by its end, so a long span stays while any of it reaches into the time for which hourly
  // buckets are kept.
  Stmt oldSpans(db_, "DELETE FROM spans WHERE end < ?");
  oldSpans.bind(1, now - kBucket60KeepMs).step();
  trimToCap(capBytes);
  // Comes last so that the log, which also holds the deletes above, is copied into the main file
  // and cut to nothing. The result is ignored: if a reader is in the way, a later run does it.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// One sid can have several series, one for each element kind that recorded it.
std::vector<SeriesInfo> Store::SeriesOf(const std::string& server, int sid) {
  std::vector<SeriesInfo> out;
  Stmt q(db_, "SELECT kind, step, unit FROM series WHERE server=? AND sid=? ORDER BY kind");
  q.bind(1, server).bind(2, static_cast<int64_t>(sid));
  while (q.step() == SQLITE_ROW) {
    SeriesInfo s;
    s.key = {server, sid, static_cast<int>(q.i64(0))};
    s.step = q.i64(1) != 0;
    s.unit = q.text(2);
    out.push_back(std::move(s));
  }
  return out;
}

// An unknown series gives an empty list. Raw values come back as points of span 0 and count 1
// whose four values are equal.
std::vector<Point> Store::Points(const SeriesKey& key, int64_t from, int64_t to) {
  std::vector<Point> out;
  Stmt id(db_, "SELECT id FROM series WHERE server=? AND sid=? AND kind=?");
  id.bind(1, key.server).bind(2, static_cast<int64_t>(key.sid)).bind(3, static_cast<int64_t>(key.kind));
  if (id.step() != SQLITE_ROW) return out;
  const int64_t series = id.i64(0);
  struct Tier {
    const char* sql;
    int64_t span;
  };
  const Tier tiers[] = {
      {"SELECT t, vmin, vmax, vmean, vlast, n FROM b60 WHERE series=? AND t>=? AND t<=? ORDER BY t", kBucket60Ms},
      {"SELECT t, vmin, vmax, vmean, vlast, n FROM b5 WHERE series=? AND t>=? AND t<=? ORDER BY t", kBucket5Ms},
      {"SELECT t, v, v, v, v, 1 FROM raw WHERE series=? AND t>=? AND t<=? ORDER BY t", 0},
  };
  for (const Tier& tier : tiers) {
    Stmt q(db_, tier.sql);
    // A bucket that starts before `from` still holds part of it.
    q.bind(1, series).bind(2, from - tier.span).bind(3, to);
    while (q.step() == SQLITE_ROW) {
      Point p;
      p.t = q.i64(0);
      p.span = tier.span;
      p.min = q.dbl(1);
      p.max = q.dbl(2);
      p.mean = q.dbl(3);
      p.last = q.dbl(4);
      p.count = q.i64(5);
      out.push_back(p);
    }
  }
  // Each tier is sorted by itself, but their times can overlap where one takes over from the next.
  // At equal times the stable sort keeps the coarser tier first.
  std::stable_sort(out.begin(), out.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
  return out;
}

std::vector<TextEvent> Store::Events(const SeriesKey& key, int64_t from, int64_t to) {
  std::vector<TextEvent> out;
  Stmt q(db_,
         "SELECT e.t, e.text FROM events e JOIN series s ON s.id = e.series"
         " WHERE s.server=? AND s.sid=? AND s.kind=? AND e.t>=? AND e.t<=? ORDER BY e.t");
  q.bind(1, key.server).bind(2, static_cast<int64_t>(key.sid)).bind(3, static_cast<int64_t>(key.kind));
  q.bind(4, from).bind(5, to);
  while (q.step() == SQLITE_ROW) out.push_back({q.i64(0), q.text(1)});
  return out;
}

// Returns the spans that overlap the window, uncut: for 100 to 200, a span of 50 to 120 is
// included as it stands and one of 50 to 90 is not.
std::vector<Span> Store::Spans(const std::string& server, int64_t from, int64_t to) {
  std::vector<Span> out;
  Stmt q(db_, "SELECT start, end FROM spans WHERE server=? AND end>=? AND start<=? ORDER BY start");
  q.bind(1, server).bind(2, from).bind(3, to);
  while (q.step() == SQLITE_ROW) out.push_back({q.i64(0), q.i64(1)});
  return out;
}

}  // namespace history
