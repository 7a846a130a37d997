/*
 * Callers queue values and source changes under one mutex; a single writer thread swaps the whole
 * queue out and stores it with the mutex released. Items are stamped as they are queued, so a
 * source marker splits the queue where the change happened. write() commits each stretch between
 * markers as a batch together with the span of its source. Flush and Stop wake the thread early,
 * and each pass ends by publishing which flush requests it has answered.
 */
#include "history/HistoryRecorder.h"

#include <chrono>

#include "base/VLog.h"
#include "base/VTime.h"
#include "history/HistorySample.h"

namespace history {

Recorder::Recorder(std::string path, RecorderOptions options) : path_(std::move(path)), options_(std::move(options)) {
  thread_ = std::thread([this] { run(); });
}

Recorder::~Recorder() {
  Stop();
}

int64_t Recorder::now() const {
  return options_.now ? options_.now() : VTime::WallClockUS() / 1000;
}

// The marker is queued under the same lock that changes server_, so values ahead of it belong to
// the old source and values behind it to the new one.
void Recorder::SetSource(const std::string& server) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (server == server_) return;
  server_ = server;
  Item item;
  item.t = now();
  item.source = true;
  item.server = server;
  queue_.push_back(std::move(item));
}

void Recorder::Record(int sid, HXELEMENTTYPE type, const void* data, long size) {
  Sample s = SampleOf(type, data, size);
  if (s.kind == SampleKind::None) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (server_.empty() || stop_) return;
  if (queue_.size() >= options_.maxQueued) {
    // A stalled disk: the oldest changes go, the newest are kept.
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if (!it->source) {
        // Source markers are passed over: without one, later values would be written with the span
        // of the wrong source.
        queue_.erase(it);
        ++dropped_;
        break;
      }
  }
  Item item;
  item.t = now();
  Change& c = item.change;
  c.series.key = {server_, sid, static_cast<int>(type)};
  c.series.step = s.kind == SampleKind::Step;
  c.series.unit = std::move(s.unit);
  c.t = item.t;
  c.isText = s.kind == SampleKind::Text;
  c.value = s.value;
  c.text = std::move(s.text);
  queue_.push_back(std::move(item));
}

bool Recorder::Flush(int maxMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The writer copies flushAsked_ at the moment it takes the queue. A call that comes while ticket
  // 4 is being written gets ticket 5, so it waits for the next pass, which takes in what was
  // queued before the call.
  const uint64_t ticket = ++flushAsked_;
  wake_.notify_one();
  return written_.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return flushDone_ >= ticket || stop_; });
}

void Recorder::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

uint64_t Recorder::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

uint64_t Recorder::Written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_count_;
}

void Recorder::write(std::deque<Item>& items, Store& store, int64_t t) {
  std::vector<Change> batch;
  uint64_t count = 0;
  // Values up to each change of source go with the span of the source that
  // was seen then.
  auto commit = [&](int64_t at) {
    // With a source set, an empty batch is still written, because that moves the end of the open
    // span forward.
    if (!writing_.empty() || !batch.empty()) {
      const int64_t id = store.WriteBatch(batch, writing_, spanId_, spanStart_, at);
      if (id >= 0) {
        count += batch.size();
        if (!writing_.empty()) spanId_ = id;
      }
    }
    batch.clear();
  };
  for (Item& item : items) {
    if (item.source) {
      commit(item.t);
      writing_ = item.server;
      // 0 makes the next commit insert a new span instead of stretching the old one.
      spanId_ = 0;
      spanStart_ = item.t;
    } else {
      batch.push_back(std::move(item.change));
    }
  }
  commit(t);
  items.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  written_count_ += count;
}

void Recorder::run() {
  auto note = [this](const std::string& text) {
    if (text.empty()) return;
    if (options_.note)
      options_.note(text);
    else
      vlog::Write(vlog::Severity::Warning, "history", text);
  };
  Store store;
  std::string why;
  store.Open(path_, &why);
  note(why);
  int64_t lastMaintain = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, std::chrono::milliseconds(options_.flushIntervalMs),
                   [&] { return stop_ || flushAsked_ > flushDone_; });
    const uint64_t asked = flushAsked_;
    const bool stopping = stop_;
    std::deque<Item> items;
    items.swap(queue_);
    lock.unlock();
    // Read after the swap, so the span ends no earlier than the values taken, as long as the clock
    // does not step back.
    const int64_t t = now();
    if (!store.IsOpen()) {
      store.Open(path_, &why);
      note(why);
    }
    if (store.IsOpen()) {
      write(items, store, t);
      // Folding runs now and then; the cap is checked after every batch so
      // that it holds at any rate of changes.
      if (t - lastMaintain >= options_.maintainIntervalMs || stopping) {
        store.Maintain(t, options_.capBytes);
        lastMaintain = t;
      } else if (store.UsedBytes() > options_.capBytes) {
        store.Maintain(t, options_.capBytes);
      }
    }
    lock.lock();
    flushDone_ = asked;
    written_.notify_all();
    // A source change queued during the last write gets one more pass; Record takes no values once
    // stop_ is set.
    if (stopping && queue_.empty()) break;
  }
}

}  // namespace history
