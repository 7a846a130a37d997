// The recorder: takes every parameter value the panel receives and writes it
// to the history file in batches on a thread of its own.
//
// Threads: Record and SetSource may be called from any thread (the session's
// receive thread, the demo's timer on the display thread); they only append
// to a queue under a short lock and never touch the file. The writer thread
// owns the file: it opens it, writes a batch at least every flush interval
// (10 s), folds and trims it now and then, and closes it at Stop. Nothing of
// it ever blocks the caller, even on a full or damaged disk: past a bound the
// queue drops the oldest changes and counts them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "history/HistoryStore.h"
#include "model/HXInterface.h"

namespace history {

struct RecorderOptions {
  int64_t flushIntervalMs = 10 * 1000;
  int64_t maintainIntervalMs = 10 * 60 * 1000;
  int64_t capBytes = kDefaultCapBytes;
  size_t maxQueued = 500000;
  // Where the recorder's one-line notes go (a file set aside, one that cannot
  // be opened); the default writes them to the program's log.
  std::function<void(const std::string&)> note;
  // Test seam: the wall clock in milliseconds.
  std::function<int64_t()> now;
};

class Recorder {
 public:
  Recorder(std::string path, RecorderOptions options = {});
  ~Recorder();  // Stop()
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The server whose values arrive from now on ("demo" for the demo), or
  // empty while none is seen (the link is down): the series then has a gap.
  void SetSource(const std::string& server);
  // A value of parameter `sid` for an element of kind `type`: kept when the
  // kind keeps history and a source is set.
  void Record(int sid, HXELEMENTTYPE type, const void* data, long size);

  // Writes what is queued now and waits (bounded) until it is in the file;
  // false on time-out.
  bool Flush(int maxMs);
  // Writes what is left, closes the file and joins the writer.
  void Stop();

  const std::string& Path() const { return path_; }
  uint64_t Dropped() const;
  uint64_t Written() const;

 private:
  struct Item {
    int64_t t = 0;
    bool source = false;  // a change of source, not a value
    std::string server;   // source: the new one
    Change change;
  };
  void run();
  int64_t now() const;
  void write(std::deque<Item>& items, Store& store, int64_t t);

  const std::string path_;
  const RecorderOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::deque<Item> queue_;
  std::string server_;  // the source as callers last set it
  bool stop_ = false;
  uint64_t flushAsked_ = 0, flushDone_ = 0;
  uint64_t dropped_ = 0, written_count_ = 0;
  // Writer-thread state: the source being written and its open span.
  std::string writing_;
  int64_t spanId_ = 0, spanStart_ = 0;
  std::thread thread_;
};

}  // namespace history
