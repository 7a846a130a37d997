/*
 * Passes frames from a producer to consumers that pick them by presentation time, and recycles
 * their storage. The pool's frames return through a custom deleter, while the ring blocks its
 * producer when full and wakes it as frames are taken or cleared. Each class guards its state with
 * its own mutex.
 */
#include "video/VAVFrameRing.h"

#include <chrono>

std::shared_ptr<VAVFrame> VAVFramePool::Get() {
  std::unique_ptr<VAVFrame> frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      frame = std::move(free_.back());
      free_.pop_back();
    }
  }
  if (!frame) frame = std::make_unique<VAVFrame>();
  // The deleter's copy of this pointer keeps the pool alive until its last frame is returned, so
  // the pool itself must be owned by a shared_ptr. A reused frame still holds its old fields and
  // bytes.
  auto self = shared_from_this();
  return std::shared_ptr<VAVFrame>(frame.release(), [self](VAVFrame* f) { self->giveBack(f); });
}

void VAVFramePool::giveBack(VAVFrame* frame) {
  std::unique_ptr<VAVFrame> owned(frame);
  std::lock_guard<std::mutex> lock(mutex_);
  // Beyond keep_ spare frames, the surplus one is deleted when owned goes out of scope.
  if (free_.size() < keep_) free_.push_back(std::move(owned));
}

void VAVFrameRing::Reset(size_t capacity) {
  std::lock_guard<std::mutex> lock(mutex_);
  frames_.clear();
  capacity_ = capacity < 1 ? 1 : capacity;
  newest_ = 0;
  cv_.notify_all();
}

size_t VAVFrameRing::Capacity() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capacity_;
}

size_t VAVFrameRing::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_.size();
}

bool VAVFrameRing::PushWait(std::shared_ptr<VAVFrame> frame, const std::function<bool()>& cancel) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (frames_.size() >= capacity_) {
    // The callback runs with mutex_ held, so it must not call back into this ring.
    if (cancel()) return false;
    cv_.wait_for(lock, std::chrono::milliseconds(10));
  }
  if (cancel()) return false;
  newest_ = frame->timeUs;
  frames_.push_back(std::move(frame));
  return true;
}

VAVFramePtr VAVFrameRing::TakeDue(int64_t timeUs) {
  std::shared_ptr<VAVFrame> best;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = frames_.begin(); it != frames_.end();) {
      if ((*it)->timeUs <= timeUs) {
        // With frames at 0, 40 and 80 and a time of 50, 40 is returned, 0 is dropped and 80 stays.
        // On equal times the one stored later wins.
        if (!best || (*it)->timeUs >= best->timeUs) best = *it;
        it = frames_.erase(it);
      } else {
        ++it;
      }
    }
    if (best) cv_.notify_all();
  }
  return best;
}

int64_t VAVFrameRing::NextAfter(int64_t timeUs) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t next = -1;
  for (const auto& f : frames_)
    if (f->timeUs > timeUs && (next < 0 || f->timeUs < next)) next = f->timeUs;
  return next;
}

VAVFramePtr VAVFrameRing::TakeOldestDue(int64_t timeUs) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto oldest = frames_.end();
  for (auto it = frames_.begin(); it != frames_.end(); ++it)
    if ((*it)->timeUs <= timeUs && (oldest == frames_.end() || (*it)->timeUs < (*oldest)->timeUs)) oldest = it;
  if (oldest == frames_.end()) return nullptr;
  std::shared_ptr<VAVFrame> frame = std::move(*oldest);
  frames_.erase(oldest);
  cv_.notify_all();
  return frame;
}

int64_t VAVFrameRing::NewestTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return newest_;
}

void VAVFrameRing::SetNewestTime(int64_t timeUs) {
  std::lock_guard<std::mutex> lock(mutex_);
  newest_ = timeUs;
}

void VAVFrameRing::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Unlike Reset, this leaves newest_ and the capacity as they were.
  frames_.clear();
  cv_.notify_all();
}

void VAVFrameRing::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  cv_.notify_all();
}
