// VAVPacketQueue — compressed packets between the reader and one decoder.
//
// The reader appends, the decoder takes the oldest. An end marker tells the
// decoder that no more packets will come, so it can drain what it holds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/packet.h>
}

struct VAVPacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using VAVPacketPtr = std::unique_ptr<AVPacket, VAVPacketFree>;

class VAVPacketQueue {
 public:
  enum class Got { Packet, End, Cancelled };

  void Push(VAVPacketPtr packet) {
    std::lock_guard<std::mutex> lock(mutex_);
    packets_.push_back(std::move(packet));
    cv_.notify_all();
  }
  void PushEnd() {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = true;
    cv_.notify_all();
  }
  // Waits for the oldest packet; `cancel` is asked at least every 10 ms.
  // `epoch` tells which Clear() the packet survived: a decoder that finds the
  // queue's epoch changed by the time it may decode drops the packet.
  Got Pop(VAVPacketPtr& out, unsigned& epoch, const std::function<bool()>& cancel) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (cancel()) return Got::Cancelled;
      epoch = epoch_;
      if (!packets_.empty()) {
        out = std::move(packets_.front());
        packets_.pop_front();
        return Got::Packet;
      }
      if (end_) return Got::End;
      cv_.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  size_t Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return packets_.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    packets_.clear();
    end_ = false;
    ++epoch_;
  }
  unsigned Epoch() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return epoch_;
  }
  void Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    cv_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<VAVPacketPtr> packets_;
  bool end_ = false;
  unsigned epoch_ = 0;
};
