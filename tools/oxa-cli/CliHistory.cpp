// oxa-cli history: prints what the program recorded of one parameter, from
// the history file it keeps beside its log, as CSV or JSON.
//
//   history [--config-dir DIR] --server ADDRESS SID [--since DURATION] [--format csv|json]
//
// ADDRESS is the server as the program was logged in to it ("demo" for the
// demo); DURATION is a number with s, m, h, d or w (default 24h).
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "base/VTime.h"
#include "history/HistoryStore.h"
#include "model/HXInterface.h"
#include "model/vglobe.h"

namespace {

// A `sid` of -1 means none was given yet; parse uses this both to notice a second SID and to
// report a missing one.
struct HistoryArgs {
  std::string dir, server, format = "csv";
  int sid = -1;
  int64_t sinceMs = history::kDayMs;
};

// Splits the text into a number and one unit letter at the end. `ms` is written only on success,
// so a refused text leaves the caller's default alone.
bool parseDuration(const std::string& s, int64_t& ms) {
  if (s.size() < 2) return false;
  char* end = nullptr;
  const long long n = std::strtoll(s.c_str(), &end, 10);
  // The number must end exactly at the unit: in "24h" it stops at index 2 of 3. "1.5h" stops at
  // the dot and is refused, as are zero and negative numbers.
  if (n <= 0 || end != s.c_str() + s.size() - 1) return false;
  const char unit = s.back();
  const int64_t scale = unit == 's'   ? 1000
                        : unit == 'm' ? history::kMinuteMs
                        : unit == 'h' ? history::kHourMs
                        : unit == 'd' ? history::kDayMs
                        : unit == 'w' ? 7 * history::kDayMs
                                      : 0;
  // The unknown unit is tested first because the scale is a divisor here. Comparing with the limit
  // divided by the scale, 100 years in all, keeps the multiplication below from overflowing: 5214w
  // passes and 5215w does not. A number too large for strtoll comes back as the largest value and
  // fails here as well.
  if (scale == 0 || n > 100LL * 365 * history::kDayMs / scale) return false;
  ms = n * scale;
  return true;
}

// Runs twice for one command, in the check before the run and in the run itself, so it only fills
// `out` and the error text. A repeated option replaces the earlier value.
bool parse(CliContext& ctx, const std::vector<std::string>& args, HistoryArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--config-dir" || a == "--server" || a == "--since" || a == "--format";
    // Checked once for the four options, so each `args[++i]` below stays inside the list.
    if (takesValue && i + 1 >= args.size()) {
      ctx.error = "option " + a + " needs a value";
      return false;
    }
    if (a == "--config-dir") {
      out.dir = args[++i];
    } else if (a == "--server") {
      out.server = args[++i];
    } else if (a == "--since") {
      if (!parseDuration(args[++i], out.sinceMs)) {
        ctx.error = "--since takes a number and s, m, h, d or w (such as 24h or 7d)";
        return false;
      }
    } else if (a == "--format") {
      out.format = args[++i];
      if (out.format != "csv" && out.format != "json") {
        ctx.error = "--format is csv or json";
        return false;
      }
    } else if (a.compare(0, 2, "--") == 0) {
      // Options take their value as a separate argument, so "--since=7d" matches none of the names
      // and ends up here; the message cuts it at the equals sign.
      ctx.error = "unknown option " + a.substr(0, a.find('=')) + " for history";
      return false;
    } else {
      char* end = nullptr;
      const long v = std::strtol(a.c_str(), &end, 10);
      // "-5" has a single dash, so it gets this far and is refused as negative. An empty argument
      // needs its own test because strtol reads it as 0 with nothing left over. The upper limit
      // makes the cast to int exact.
      if (out.sid >= 0 || a.empty() || *end || v < 0 || v > 0x7fffffff) {
        ctx.error = "history takes one SID, a number";
        return false;
      }
      out.sid = static_cast<int>(v);
    }
  }
  if (out.server.empty() || out.sid < 0) {
    ctx.error = "history needs --server ADDRESS and a SID";
    return false;
  }
  return true;
}

// Gives local time with its offset from UTC, in whole seconds; the milliseconds are cut off.
std::string isoTime(int64_t ms) {
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&s, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
  std::string t = buf;
  if (t.size() > 2) t.insert(t.size() - 2, ":");  // +01:00, as ISO 8601 writes it
  return t;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string number(double v) {
  char b[32];
  // Ten significant digits hide binary rounding: 0.1 prints as 0.1.
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

const char* kindName(int kind) {
  const char* tag = hx_element_tag(static_cast<HXELEMENTTYPE>(kind));
  return tag ? tag : "value";
}

std::string historyFile(const HistoryArgs& a) {
  // The slash is added only where the given folder lacks one. An empty result from this function
  // means that no folder was found.
  if (!a.dir.empty()) return a.dir + (a.dir.back() == '/' ? "" : "/") + "history.sqlite";
  // Where the program keeps it without --config-dir: beside its log, which
  // the same rule places for this tool's folder (the build tree's bin/, or
  // the user's state folder when installed).
  vglobe::Init();
  if (!vglobe::SetPaths("/proc/self/exe", nullptr)) return std::string();
  const std::string dir = vglobe::StateFolderFor(vglobe::gprgdir);
  return dir.empty() ? std::string() : dir + "history.sqlite";
}

}  // namespace

// The parsed values are thrown away; only the verdict and the error text matter at this point.
bool CliHistoryCheck(CliContext& ctx, const std::vector<std::string>& args) {
  HistoryArgs a;
  return parse(ctx, args, a);
}

int CliHistory(CliContext& ctx, const std::vector<std::string>& args) {
  HistoryArgs a;
  // Wrong arguments give status 2; a missing folder, a file that can not be opened and an empty
  // result give 1.
  if (!parse(ctx, args, a)) return 2;
  const std::string path = historyFile(a);
  if (path.empty()) {
    ctx.error = "no folder for the history file; name one with --config-dir";
    return 1;
  }
  history::Store store;
  if (!store.OpenForReading(path, &ctx.error)) return 1;
  // Read once, so the series, the events and the spans below all cover the same window.
  const int64_t now = VTime::WallClockUS() / 1000;
  const int64_t from = now - a.sinceMs;
  const std::vector<history::SeriesInfo> series = store.SeriesOf(a.server, a.sid);
  // Decided before the first printf, so a failure leaves standard output empty instead of half a
  // document.
  if (series.empty()) {
    ctx.error = "nothing recorded for " + std::to_string(a.sid) + " of " + a.server;
    return 1;
  }
  const bool json = a.format == "json";
  if (json) {
    std::printf("{\"server\":%s,\"sid\":%d,\"series\":[", jsonString(a.server).c_str(), a.sid);
  } else {
    std::printf("time,kind,value,min,max,count,unit\n");
  }
  for (size_t s = 0; s < series.size(); ++s) {
    const history::SeriesInfo& info = series[s];
    const auto points = store.Points(info.key, from, now);
    const auto events = store.Events(info.key, from, now);
    if (json) {
      std::printf("%s{\"kind\":%s,\"unit\":%s,\"step\":%s,\"points\":[", s ? "," : "",
                  jsonString(kindName(info.key.kind)).c_str(), jsonString(info.unit).c_str(),
                  info.step ? "true" : "false");
      for (size_t i = 0; i < points.size(); ++i) {
        const history::Point& p = points[i];
        // A point with a span stands for a stretch of time and prints its mean; one with span 0
        // prints its last value. The span is in milliseconds, so 60000 is printed as a bucket of
        // 60 seconds.
        std::printf("%s{\"time\":%s,\"value\":%s,\"min\":%s,\"max\":%s,\"count\":%lld,\"bucket_s\":%lld}", i ? "," : "",
                    jsonString(isoTime(p.t)).c_str(), number(p.span ? p.mean : p.last).c_str(), number(p.min).c_str(),
                    number(p.max).c_str(), static_cast<long long>(p.count), static_cast<long long>(p.span / 1000));
      }
      std::printf("],\"events\":[");
      for (size_t i = 0; i < events.size(); ++i)
        std::printf("%s{\"time\":%s,\"text\":%s}", i ? "," : "", jsonString(isoTime(events[i].t)).c_str(),
                    jsonString(events[i].text).c_str());
      std::printf("]}");
    } else {
      for (const history::Point& p : points)
        std::printf("%s,%s,%s,%s,%s,%lld,%s\n", isoTime(p.t).c_str(), kindName(info.key.kind),
                    number(p.span ? p.mean : p.last).c_str(), number(p.min).c_str(), number(p.max).c_str(),
                    static_cast<long long>(p.count), csvField(info.unit).c_str());
      // Text events share the seven columns of the points: the text stands under value, min, max
      // and unit stay empty, and the count is 1.
      for (const history::TextEvent& e : events)
        std::printf("%s,%s,%s,,,1,\n", isoTime(e.t).c_str(), kindName(info.key.kind), csvField(e.text).c_str());
    }
  }
  if (json) {
    std::printf("],\"seen\":[");
    // Spans belong to the server and not to one series, so they come once, after the series list
    // is closed. The CSV form leaves them out.
    const auto spans = store.Spans(a.server, from, now);
    for (size_t i = 0; i < spans.size(); ++i)
      std::printf("%s{\"from\":%s,\"to\":%s}", i ? "," : "", jsonString(isoTime(spans[i].start)).c_str(),
                  jsonString(isoTime(spans[i].end)).c_str());
    std::printf("]}\n");
  }
  return 0;
}
