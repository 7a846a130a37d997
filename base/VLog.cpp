#include "base/VLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace vlog {

namespace {

// One queued entry: a finished line, or a change of file that takes effect in
// order with the lines around it.
struct Item {
  bool isPath;
  std::string text;
};

// The open file. Used by the writer thread, or by callers once it has
// stopped, always under `mutex`.
struct Output {
  std::mutex mutex;
  std::string path;
  int fd = -1;
  uint64_t size = 0;
  bool failed = false;  // the current path could not be opened: skipped until it changes

  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void setPath(const std::string& p) {
    close();
    path = p;
    failed = false;
  }
  bool open() {
    if (fd >= 0) return true;
    if (path.empty() || failed) return false;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      failed = true;
      return false;
    }
    struct stat st {};
    size = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    return true;
  }
  // Moves the file to "<path>.1" and starts it afresh. When the rename is not
  // allowed the file is emptied instead: the cap holds either way.
  bool rotate() {
    close();
    if (::rename(path.c_str(), (path + ".1").c_str()) != 0) {
      const int f = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (f < 0) {
        failed = true;
        return false;
      }
      ::close(f);
    }
    return open();
  }
  void writeLine(const std::string& line, uint64_t cap) {
    if (!open()) return;
    if (cap != 0 && size != 0 && size + line.size() > cap && !rotate()) return;
    size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a full disk: the line is lost, the program goes on
      done += static_cast<size_t>(n);
    }
    size += done;
  }
};

struct State {
  std::atomic<int> level{static_cast<int>(kDefaultLevel)};
  std::atomic<uint64_t> cap{kDefaultCapBytes};
  std::atomic<bool> hasFile{false};

  std::mutex mutex;  // the queue and the writer's state below
  std::condition_variable wake, drained;
  std::string file;  // the latest SetFile
  std::deque<Item> queue;
  size_t queuedBytes = 0;
  uint64_t queued = 0, written = 0;  // lines handed to the writer, and written by it
  uint64_t dropped = 0;
  bool started = false, stopping = false, stopped = false;
  std::thread writer;

  Output out;
};

// Never destroyed: objects torn down at exit may still log.
State& state() {
  static State* s = new State;
  return *s;
}

void writerLoop() {
  State& s = state();
  std::deque<Item> batch;
  for (;;) {
    uint64_t dropped = 0;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.wake.wait(lock, [&] { return !s.queue.empty() || s.stopping; });
      if (s.queue.empty()) {
        // From here on callers write themselves, so nothing lands in a queue
        // no one drains.
        s.stopped = true;
        s.drained.notify_all();
        return;
      }
      batch.swap(s.queue);
      s.queuedBytes = 0;
      dropped = s.dropped;
      s.dropped = 0;
    }
    uint64_t lines = 0;
    {
      std::lock_guard<std::mutex> lock(s.out.mutex);
      const uint64_t cap = s.cap.load();
      for (const Item& item : batch) {
        if (item.isPath) {
          s.out.setPath(item.text);
          continue;
        }
        s.out.writeLine(item.text, cap);
        ++lines;
      }
      if (dropped != 0) {
        const std::string note = FormatLine(std::chrono::system_clock::now(), Severity::Warning, "log",
                                            std::to_string(dropped) + " lines dropped: the disk did not keep up");
        s.out.writeLine(note + "\n", cap);
      }
    }
    batch.clear();
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.written += lines;
    }
    s.drained.notify_all();
  }
}

void stopAtExit() {
  Stop();
}

// Under s.mutex: starts the writer once. False when it cannot run (never
// started for lack of a thread, or stopped): the caller writes itself.
bool writerRunning(State& s) {
  if (s.stopped) return false;
  if (!s.started) {
    s.started = true;
    try {
      s.writer = std::thread(&writerLoop);
    } catch (const std::system_error&) {
      s.stopped = true;
      return false;
    }
    std::atexit(&stopAtExit);
  }
  return true;
}

void appendUtf8Cut(std::string& out, const std::string& text, size_t room) {
  std::string clean;
  clean.reserve(text.size() < room ? text.size() : room);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      // A line break inside a message: the rest stays on this line.
      size_t j = i + 1;
      while (j < text.size() && (text[j] == '\n' || text[j] == '\r')) ++j;
      if (j < text.size()) clean += "; ";
      i = j - 1;
    } else if (c < 0x20 || c == 0x7f) {
      if (c != '\r') clean += ' ';
    } else {
      clean += static_cast<char>(c);
    }
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  if (clean.size() > room) {
    size_t cut = room;
    // Never split a UTF-8 sequence: back off over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
    clean.resize(cut);
  }
  out += clean;
}

}  // namespace

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "ERROR";
    case Severity::Warning:
      return "WARNING";
    case Severity::Info:
      return "INFO";
    case Severity::Debug:
      return "DEBUG";
  }
  return "?";
}

std::string FormatLine(std::chrono::system_clock::time_point when, Severity severity, const char* source,
                       const std::string& text) {
  const auto sinceEpoch = when.time_since_epoch();
  const std::time_t secs =
      static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  char date[64];
  const size_t n = std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  char zone[16];
  if (std::strftime(zone, sizeof zone, "%z", &local) == 0) zone[0] = '\0';
  std::string line(date, n);
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%03d", ms < 0 ? 0 : ms);
  line += frac;
  if (zone[0]) line.append(" ").append(zone);
  line.append(" ").append(SeverityName(severity)).append(" ").append(source && *source ? source : "-").append(": ");
  appendUtf8Cut(line, text, line.size() < kMaxLineBytes ? kMaxLineBytes - line.size() : 0);
  return line;
}

void SetFile(const std::string& path) {
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.file = path;
  s.hasFile = !path.empty();
  if (writerRunning(s)) {
    s.queue.push_back(Item{true, path});
    s.wake.notify_one();
    return;
  }
  lock.unlock();
  std::lock_guard<std::mutex> out(s.out.mutex);
  s.out.setPath(path);
}

std::string File() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.file;
}

void SetLevel(Severity most) {
  state().level = static_cast<int>(most);
}

Severity Level() {
  return static_cast<Severity>(state().level.load());
}

bool Wants(Severity severity) {
  const State& s = state();
  return s.hasFile.load() && static_cast<int>(severity) <= s.level.load();
}

void SetCapBytes(uint64_t bytes) {
  state().cap = bytes;
}

uint64_t CapBytes() {
  return state().cap.load();
}

void Write(Severity severity, const char* source, const std::string& text) {
  if (!Wants(severity)) return;
  std::string line = FormatLine(std::chrono::system_clock::now(), severity, source, text);
  line += '\n';
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (writerRunning(s)) {
    if (s.queuedBytes + line.size() > kMaxQueuedBytes) {
      ++s.dropped;
      return;
    }
    s.queuedBytes += line.size();
    ++s.queued;
    s.queue.push_back(Item{false, std::move(line)});
    lock.unlock();
    s.wake.notify_one();
    return;
  }
  lock.unlock();
  std::lock_guard<std::mutex> out(s.out.mutex);
  s.out.writeLine(line, s.cap.load());
}

void Writef(Severity severity, const char* source, const char* fmt, ...) {
  if (!Wants(severity)) return;
  char buf[kMaxLineBytes];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  Write(severity, source, buf);
}

bool Flush(std::chrono::milliseconds limit) {
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  const uint64_t target = s.queued;
  return s.drained.wait_for(lock, limit, [&] { return s.stopped || s.written >= target; });
}

void Stop() {
  State& s = state();
  std::thread writer;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.writer.joinable()) return;
    writer = std::move(s.writer);
    s.stopping = true;
  }
  s.wake.notify_all();
  writer.join();
}

}  // namespace vlog
