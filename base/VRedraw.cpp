#include "base/VRedraw.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/VTime.h"
#include "base/vAnimation.h"

namespace VRedraw {

namespace {

std::atomic<uint64_t> gGeneration{0};
// The earliest pending wake-up and whether there is one.
std::mutex gWakeMutex;
uint32_t gWake = 0;
bool gWakeSet = false;
thread_local int tInFrame = 0;
// The idle sleep. A marker first bumps the generation, then looks for a
// sleeper; the sleeper first says it sleeps, then looks at the generation
// (both sequentially consistent): one of them always sees the other.
std::mutex gSleepMutex;
std::condition_variable gSleepCv;
std::atomic<bool> gSleeping{false};
bool gWoken = false;  // under gSleepMutex

void notifySleeper() {
  if (!gSleeping.load()) return;
  { std::lock_guard<std::mutex> lock(gSleepMutex); }
  gSleepCv.notify_all();
}

// "a is not later than b" on the wrapping millisecond clock.
bool notAfter(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) <= 0;
}

}  // namespace

void Mark() {
  if (tInFrame) return;
  gGeneration.fetch_add(1);
  notifySleeper();
}

void RequestFrame() {
  gGeneration.fetch_add(1);
  notifySleeper();
}

void WakeAt(uint32_t ms) {
  // Keep the earliest: a later request never postpones an earlier one.
  {
    std::lock_guard<std::mutex> lock(gWakeMutex);
    if (gWakeSet && notAfter(gWake, ms)) return;
    gWake = ms;
    gWakeSet = true;
  }
  notifySleeper();  // it sleeps until the earlier time now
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

void Sleep(uint64_t seenGeneration, int64_t maxMs, bool wakeUps) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point limit =
      maxMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(maxMs);
  std::unique_lock<std::mutex> lock(gSleepMutex);
  gSleeping.store(true);
  for (;;) {
    // Animations are the loop's business: they start with a RequestFrame.
    if (gWoken || Generation() != seenGeneration) break;
    const Clock::time_point now = Clock::now();
    Clock::time_point until = limit;
    {
      std::lock_guard<std::mutex> wl(gWakeMutex);
      if (wakeUps && gWakeSet) {
        const int32_t left = static_cast<int32_t>(gWake - VTime::Time());
        if (left <= 0) break;
        until = std::min(until, now + std::chrono::milliseconds(left));
      }
    }
    if (until <= now) break;
    if (until == Clock::time_point::max())
      gSleepCv.wait(lock);
    else
      gSleepCv.wait_until(lock, until);
  }
  gWoken = false;
  gSleeping.store(false);
}

void Wake() {
  {
    std::lock_guard<std::mutex> lock(gSleepMutex);
    gWoken = true;
  }
  gSleepCv.notify_all();
}

bool Sleeping() {
  return gSleeping.load();
}

FrameScope::FrameScope() {
  ++tInFrame;
}
FrameScope::~FrameScope() {
  --tInFrame;
}

}  // namespace VRedraw
