#include "base/VRedraw.h"

#include <atomic>
#include <mutex>

#include "base/vAnimation.h"

namespace VRedraw {

namespace {

std::atomic<uint64_t> gGeneration{0};
// The earliest pending wake-up and whether there is one.
std::mutex gWakeMutex;
uint32_t gWake = 0;
bool gWakeSet = false;
thread_local int tInFrame = 0;

// "a is not later than b" on the wrapping millisecond clock.
bool notAfter(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) <= 0;
}

}  // namespace

void Mark() {
  if (tInFrame) return;
  gGeneration.fetch_add(1, std::memory_order_release);
}

void RequestFrame() {
  gGeneration.fetch_add(1, std::memory_order_release);
}

void WakeAt(uint32_t ms) {
  // Keep the earliest: a later request never postpones an earlier one.
  std::lock_guard<std::mutex> lock(gWakeMutex);
  if (gWakeSet && notAfter(gWake, ms)) return;
  gWake = ms;
  gWakeSet = true;
}

bool WakePending() {
  std::lock_guard<std::mutex> lock(gWakeMutex);
  return gWakeSet;
}

uint64_t Generation() {
  return gGeneration.load(std::memory_order_acquire);
}

bool FrameNeeded(uint64_t drawnGeneration, uint32_t nowMs) {
  if (Generation() != drawnGeneration) return true;
  if (vAnimation::PlayingCount() > 0) return true;
  std::lock_guard<std::mutex> lock(gWakeMutex);
  if (gWakeSet && notAfter(gWake, nowMs)) {
    gWakeSet = false;
    return true;
  }
  return false;
}

FrameScope::FrameScope() {
  ++tInFrame;
}
FrameScope::~FrameScope() {
  --tInFrame;
}

}  // namespace VRedraw
