#include "gl/VDisplay.h"

#include <chrono>

#include "base/VMemoryTrim.h"
#include "base/VRedraw.h"
#include "base/vAnimation.h"
#include "base/VTime.h"
#include "gl/GLEnv.h"
#include "gl/GLWinMng.h"

VDisplay::VDisplay() {
  period_ = MicrosecondPeriod(fps_);
  SetWork(&VDisplay::thStatic, this);
}

VDisplay::~VDisplay() {
  Stop();
}

void VDisplay::SetLink(VDisplayLink link, void* user) {
  if (Running()) return;
  link_ = link;
  linkMs_ = nullptr;
  linkUser_ = user;
  period_ = MicrosecondPeriod(fps_);
}

void VDisplay::SetLinkMs(VDisplayLinkMs link, void* user) {
  if (Running()) return;
  linkMs_ = link;
  link_ = nullptr;
  linkUser_ = user;
  period_ = MillisecondPeriod(fps_);
}

void VDisplay::SetInitEvent(VDisplayEvent fn, void* user) {
  initEvent_ = fn;
  initUser_ = user;
}

void VDisplay::SetEndEvent(VDisplayEvent fn, void* user) {
  endEvent_ = fn;
  endUser_ = user;
}

void VDisplay::SetWindowPass(VDisplayEvent work, VDisplayEvent freeAll, void* user) {
  passWork_ = work;
  passFreeAll_ = freeAll;
  passUser_ = user;
}

void VDisplay::SetQueuedWork(VDisplayEvent run, VDisplayDue msToNext, void* user) {
  queuedRun_ = run;
  queuedDue_ = msToNext;
  queuedUser_ = user;
}

void VDisplay::SetFPS(float fps) {
  if (!(fps > 0.0f)) return;
  fps_ = fps;
  period_ = linkMs_ ? MillisecondPeriod(fps) : MicrosecondPeriod(fps);
}

bool VDisplay::Start() {
  running_.store(true, std::memory_order_release);
  VRedraw::Mark();  // a resumed loop shows the current picture
  if (!GLEnv::GetMainEnv() || (!link_ && !linkMs_)) return false;
  if (Running()) return true;
  {
    std::lock_guard<std::mutex> lock(stopLock_);
    stopping_ = false;
  }
  return VThread::Start(0);
}

void VDisplay::Stop() {
  // Idle: returns at once. Otherwise ends the pacing wait or the idle sleep
  // and joins the thread.
  if (!Running()) {
    VThread::Stop();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(stopLock_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  VRedraw::Wake();
  VThread::Stop();
}

bool VDisplay::stopping() {
  std::lock_guard<std::mutex> lock(stopLock_);
  return stopping_;
}

int32_t VDisplay::MicrosecondPeriod(float fps) {
  return static_cast<int32_t>(1000000.0 / static_cast<double>(fps));
}

int32_t VDisplay::MillisecondPeriod(float fps) {
  return static_cast<int32_t>(1000.0 / static_cast<double>(fps));
}

void VDisplay::Deadline(unsigned long sec, long usec, int32_t periodUs, unsigned long& outSec, long& outUsec) {
  outSec = sec;
  outUsec = usec + periodUs;
  if (outUsec > 999999) {
    outUsec -= 1000000;
    outSec += 1;
  }
}

void VDisplay::NextDeadline(bool havePrevious, unsigned long prevSec, long prevUsec, unsigned long startSec,
                            long startUsec, int32_t periodUs, unsigned long& outSec, long& outUsec) {
  if (havePrevious) {
    unsigned long sec = 0;
    long usec = 0;
    Deadline(prevSec, prevUsec, periodUs, sec, usec);
    const bool startedInTime = startSec < sec || (startSec == sec && startUsec < usec);
    if (startedInTime) {
      outSec = sec;
      outUsec = usec;
      return;
    }
  }
  Deadline(startSec, startUsec, periodUs, outSec, outUsec);
}

uint32_t VDisplay::MillisecondWait(int32_t periodMs, uint32_t elapsedMs) {
  if (periodMs <= 0) return 0;
  const uint32_t period = static_cast<uint32_t>(periodMs);
  return elapsedMs < period ? period - elapsedMs : 0;
}

// Pacing runs on the monotonic clock: a step of the wall clock neither
// stalls the loop nor makes it race.
void VDisplay::ReadClock(unsigned long& sec, long& usec) {
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  sec = static_cast<unsigned long>(us / 1000000);
  usec = static_cast<long>(us % 1000000);
}

bool VDisplay::WaitUntil(unsigned long sec, long usec) {
  unsigned long nowSec = 0;
  long nowUsec = 0;
  VDisplay::ReadClock(nowSec, nowUsec);
  const int64_t left = (static_cast<int64_t>(sec) - static_cast<int64_t>(nowSec)) * 1000000 + (usec - nowUsec);
  return waitFor(std::chrono::microseconds(left > 0 ? left : 0));
}

uint32_t VDisplay::ReadMilliseconds() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

bool VDisplay::WaitMilliseconds(uint32_t ms) {
  return waitFor(std::chrono::milliseconds(ms));
}

bool VDisplay::WaitIdle(uint64_t seenGeneration, int64_t maxMs) {
  if (stopping()) return false;
  VRedraw::Sleep(seenGeneration, maxMs, running_.load(std::memory_order_acquire));
  return !stopping();
}

bool VDisplay::waitFor(std::chrono::microseconds d) {
  std::unique_lock<std::mutex> lock(stopLock_);
  stopCv_.wait_for(lock, d, [this] { return stopping_; });
  return !stopping_;
}

void VDisplay::thStatic(VThread* thread, void* user) {
  static_cast<VDisplay*>(user)->thLinkLoop();
}

void VDisplay::thLinkLoop() {
  // This thread is the UI thread until the loop ends (see gl/GLWinMng.h).
  const std::thread::id before = GLWinMng::SetUiThread(std::this_thread::get_id());
  if (initEvent_) initEvent_(initUser_);
  if (link_)
    usecLoop();
  else if (linkMs_)
    msecLoop();
  if (passWork_) passWork_(passUser_);
  if (passFreeAll_) passFreeAll_(passUser_);
  if (endEvent_) endEvent_(endUser_);
  GLWinMng::SetUiThread(before);
}

void VDisplay::drawFrame(unsigned long sec, long usec, unsigned long ms, bool micro) {
  GLEnv* env = GLEnv::GetMainEnv();
  if (env) env->Clear();
  if (micro)
    link_(linkUser_, sec, usec);
  else
    linkMs_(linkUser_, ms);
  if (passWork_) passWork_(passUser_);
  if (env) env->Swap();
}

void VDisplay::round(unsigned long sec, long usec, unsigned long ms, bool micro) {
  if (running_.load(std::memory_order_acquire)) {
    // Input, posted work and due timers run whether or not a frame follows;
    // what they change is marked outside any frame and so decides below.
    if (queuedRun_) queuedRun_(queuedUser_);
    bool draw = true;
    if (onDemand_.load(std::memory_order_acquire)) {
      draw = VRedraw::FrameNeeded(drawnGeneration_, VTime::Time());
      // Read before drawing: a change made by another thread while this frame
      // is drawn counts for the next one.
      if (draw) drawnGeneration_ = VRedraw::Generation();
    }
    if (draw) {
      VRedraw::FrameScope scope;
      drawFrame(sec, usec, ms, micro);
      drawn_.fetch_add(1, std::memory_order_acq_rel);
    }
  }
  rounds_.fetch_add(1, std::memory_order_acq_rel);
}

bool VDisplay::moving() const {
  if (!running_.load(std::memory_order_acquire)) return false;
  if (!onDemand_.load(std::memory_order_acquire)) return true;
  // A change not drawn yet (marked by another thread while the last frame was
  // drawn, or asked for by that frame) or an animation: the next frame is
  // paced. A wake-up due later is the idle sleep's business.
  return VRedraw::Generation() != drawnGeneration_ || vAnimation::PlayingCount() > 0;
}

bool VDisplay::rest() {
  // Paused, anything marked from now on wakes the loop (to draw nothing); on
  // demand, a mark after the last frame drawn.
  const bool running = running_.load(std::memory_order_acquire);
  const uint64_t seen = running ? drawnGeneration_ : VRedraw::Generation();
  // A paused loop runs no timers: they wait for Start().
  const int64_t due = running && queuedDue_ ? queuedDue_(queuedUser_) : -1;
  if (due == 0) return true;  // a timer is due: go round again at once
  // A burst of window work is over: what it freed goes back to the system.
  vmemory::TrimIfChurned();
  return WaitIdle(seen, due);
}

void VDisplay::usecLoop() {
  period_ = MicrosecondPeriod(fps_);
  const int32_t period = period_;
  bool chained = false;
  unsigned long deadSec = 0;
  long deadUsec = 0;
  for (;;) {
    unsigned long sec = 0;
    long usec = 0;
    ReadClock(sec, usec);
    NextDeadline(chained, deadSec, deadUsec, sec, usec, period, deadSec, deadUsec);
    chained = true;
    round(sec, usec, 0, true);
    if (moving()) {
      if (!WaitUntil(deadSec, deadUsec)) return;
    } else {
      if (!rest()) return;
      chained = false;  // the first frame after a sleep starts the pace afresh
    }
  }
}

void VDisplay::msecLoop() {
  period_ = MillisecondPeriod(fps_);
  const int32_t period = period_;
  const uint32_t t0 = ReadMilliseconds();
  for (;;) {
    const uint32_t b = ReadMilliseconds();
    round(0, 0, VTime::Since(t0, b), false);
    if (moving()) {
      const uint32_t c = ReadMilliseconds();
      if (!WaitMilliseconds(MillisecondWait(period, VTime::Since(b, c)))) return;
    } else if (!rest()) {
      return;
    }
  }
}
