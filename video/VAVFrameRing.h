// VAVFrameRing — the decoded frames waiting for their presentation time.
//
// Frames are handed out as shared pointers: a consumer that fetched the due
// frame keeps its bytes alive for as long as it holds the pointer, even when
// the decoder is stopped and freed on another thread meanwhile (the display
// thread uploads outside the lock that guarded the fetch). Buffers come back
// to a pool when the last holder lets go, so a running stream allocates its
// frames only once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One video picture or audio chunk, ready to present.
struct VAVFrame {
  int64_t timeUs = 0;
  // Video: the picture's size, bytes per pixel and FFmpeg pixel format; rows are
  // tightly packed, bottom row first (as OpenGL wants them).
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  int pixelFormat = -1;
  // Audio: interleaved samples of `sampleFormat` (0 unsigned 8-bit, 1 signed
  // 16-bit, 2 signed 32-bit, 3 float), `channels` to a sample frame.
  int channels = 0;
  int sampleFormat = -1;
  int sampleRate = 0;
  std::vector<uint8_t> bytes;
};
using VAVFramePtr = std::shared_ptr<const VAVFrame>;

class VAVFramePool : public std::enable_shared_from_this<VAVFramePool> {
 public:
  explicit VAVFramePool(size_t keep) : keep_(keep) {}
  // A frame to fill; its buffer returns here when the last pointer is dropped.
  std::shared_ptr<VAVFrame> Get();

 private:
  void giveBack(VAVFrame* frame);

  std::mutex mutex_;
  std::vector<std::unique_ptr<VAVFrame>> free_;
  size_t keep_;
};

class VAVFrameRing {
 public:
  // Empties the ring and sets its number of slots (at least 1).
  void Reset(size_t capacity);
  size_t Capacity() const;
  size_t Size() const;

  // Waits until a slot is free, then stores the frame. Gives up (false) when
  // `cancel` answers true; it is asked at least every 10 ms and after Wake().
  bool PushWait(std::shared_ptr<VAVFrame> frame, const std::function<bool()>& cancel);
  // Removes every frame due at `timeUs` and returns the latest of them (null when
  // none is due).
  VAVFramePtr TakeDue(int64_t timeUs);
  // Removes and returns only the oldest frame due at `timeUs` (sound must not
  // skip chunks the way pictures may).
  VAVFramePtr TakeOldestDue(int64_t timeUs);
  // Time of the earliest frame stored that is not yet due at `timeUs`; -1
  // when there is none.
  int64_t NextAfter(int64_t timeUs) const;
  // Time of the newest frame stored (or set by SetNewestTime).
  int64_t NewestTime() const;
  void SetNewestTime(int64_t timeUs);
  void Clear();
  // Wakes a waiting PushWait so that it asks its cancel function again.
  void Wake();

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<VAVFrame>> frames_;
  size_t capacity_ = 1;
  int64_t newest_ = 0;
};
