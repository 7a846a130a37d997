#include "gl/VDisplay.h"

#include "base/VRedraw.h"
#include "base/VTime.h"
#include "gl/GLEnv.h"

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
  return VThread::Start(0);
}

void VDisplay::Stop() {
  // Idle: returns at once. Otherwise signals the stop and joins the thread.
  VThread::Stop();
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

void VDisplay::ReadClock(unsigned long& sec, long& usec) {
  long s = 0;
  VTime::Time(s, usec);
  sec = static_cast<unsigned long>(s);
}

bool VDisplay::WaitUntil(unsigned long sec, long usec) {
  return WaitContinueUntil(static_cast<long>(sec), usec);
}

uint32_t VDisplay::ReadMilliseconds() {
  return VTime::Time();
}

bool VDisplay::WaitMilliseconds(uint32_t ms) {
  return WaitContinue(ms);
}

void VDisplay::thStatic(VThread* thread, void* user) {
  static_cast<VDisplay*>(user)->thLinkLoop();
}

void VDisplay::thLinkLoop() {
  if (initEvent_) initEvent_(initUser_);
  if (link_)
    usecLoop();
  else if (linkMs_)
    msecLoop();
  if (passWork_) passWork_(passUser_);
  if (passFreeAll_) passFreeAll_(passUser_);
  if (endEvent_) endEvent_(endUser_);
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
    if (!WaitUntil(deadSec, deadUsec)) return;
  }
}

void VDisplay::msecLoop() {
  period_ = MillisecondPeriod(fps_);
  const int32_t period = period_;
  const uint32_t t0 = ReadMilliseconds();
  for (;;) {
    const uint32_t b = ReadMilliseconds();
    round(0, 0, VTime::Since(t0, b), false);
    const uint32_t c = ReadMilliseconds();
    if (!WaitMilliseconds(MillisecondWait(period, VTime::Since(b, c)))) return;
  }
}
