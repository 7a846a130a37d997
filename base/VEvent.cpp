/*
 * Implements the event as a flag guarded by a mutex, with a condition variable to wake the
 * waiters. All the wait forms turn their arguments into an optional absolute deadline and end in
 * waitUntil, which loops on the flag; the bool forms just compare its code with kSignalled. If the
 * constructor could not set up both primitives, Signal and Reset do nothing and waits return
 * kFailed.
 */
#include "base/VEvent.h"

#include <cerrno>

#include "base/VTime.h"

namespace {
constexpr long kUsPerSec = 1000000;

// Splits total microseconds into (sec, usec) with usec in 0 .. 999,999.
void normalise(long& sec, long& usec) {
  sec += usec / kUsPerSec;
  usec %= kUsPerSec;
  // Division truncates toward zero, so a negative usec can leave a negative remainder, which
  // borrows one second: (5, -300000) becomes (4, 700000).
  if (usec < 0) {
    usec += kUsPerSec;
    sec -= 1;
  }
}
}  // namespace

VEvent::VEvent() {
  mutexOk_ = pthread_mutex_init(&mutex_, nullptr) == 0;
  // Deadlines are on the monotonic clock (VTime), so a wall-clock step
  // neither stretches nor cuts short a wait.
  pthread_condattr_t attr;
  if (pthread_condattr_init(&attr) == 0) {
    condOk_ = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(&cond_, &attr) == 0;
    pthread_condattr_destroy(&attr);
  }
  usable_ = mutexOk_ && condOk_;
}

VEvent::~VEvent() {
  // Each primitive is destroyed only if its own init succeeded, since one can exist without the
  // other.
  if (condOk_) pthread_cond_destroy(&cond_);
  if (mutexOk_) pthread_mutex_destroy(&mutex_);
}

bool VEvent::Signal() {
  if (!usable_) return false;
  if (pthread_mutex_lock(&mutex_) != 0) return false;
  if (signalled_) {
    pthread_mutex_unlock(&mutex_);
    return false;
  }
  signalled_ = true;
  // Every waiter must wake: the event stays set until Reset.
  const int rc = pthread_cond_broadcast(&cond_);
  const int urc = pthread_mutex_unlock(&mutex_);
  return rc == 0 && urc == 0;
}

void VEvent::Reset() {
  if (!usable_) return;
  if (pthread_mutex_lock(&mutex_) != 0) return;
  signalled_ = false;
  pthread_mutex_unlock(&mutex_);
}

timespec VEvent::Deadline(long nowSec, long nowUsec, long sec, long usec) {
  long s = nowSec + sec;
  long us = nowUsec;
  normalise(s, us);  // a clock reading is normally normalised already
  long addS = 0, addUs = usec;
  normalise(addS, addUs);
  s += addS;
  us += addUs;
  // Both parts are below one million, so their sum is below two million and one carry is enough:
  // 700000 + 600000 gives 300000 and one more second.
  if (us >= kUsPerSec) {
    us -= kUsPerSec;
    s += 1;
  }
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(s);
  ts.tv_nsec = us * 1000;
  return ts;
}

timespec VEvent::AbsDeadline(long sec, long usec) {
  // A zero clock reading makes the offset itself the deadline.
  return Deadline(0, 0, sec, usec);
}

timespec VEvent::RelDeadline(long sec, long usec) {
  long nowS = 0, nowUs = 0;
  VTime::Time(nowS, nowUs);
  return Deadline(nowS, nowUs, sec, usec);
}

int VEvent::waitUntil(const timespec* deadline) {
  if (!usable_) return kFailed;
  if (pthread_mutex_lock(&mutex_) != 0) return kFailed;
  int code = kSignalled;
  // The flag is tested under the mutex before sleeping, so an event already set returns kSignalled
  // at once, even when the deadline has passed. The deadline is absolute, so repeated wake-ups do
  // not lengthen the wait.
  while (!signalled_) {
    const int rc = deadline ? pthread_cond_timedwait(&cond_, &mutex_, deadline) : pthread_cond_wait(&cond_, &mutex_);
    if (rc == 0 || rc == EINTR) continue;  // spurious or real wake-up: re-check
    if (signalled_) break;                 // signalled right at the deadline
    code = rc == ETIMEDOUT ? kTimedOut : rc == EPERM ? kNotOwner : kFailed;
    break;
  }
  pthread_mutex_unlock(&mutex_);
  return code;
}

int VEvent::WaitRet() {
  return waitUntil(nullptr);
}

int VEvent::WaitRet(uint32_t ms) {
  // For example, 1500 ms becomes 1 s and 500000 us.
  return WaitRet(static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000);
}

int VEvent::WaitRet(long sec, long usec) {
  const timespec d = RelDeadline(sec, usec);
  return waitUntil(&d);
}

int VEvent::WaitUntilRet(uint64_t ms) {
  return WaitUntilRet(static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000);
}

int VEvent::WaitUntilRet(long sec, long usec) {
  const timespec d = AbsDeadline(sec, usec);
  return waitUntil(&d);
}

bool VEvent::Wait() {
  return WaitRet() == kSignalled;
}
bool VEvent::Wait(uint32_t ms) {
  return WaitRet(ms) == kSignalled;
}
bool VEvent::Wait(long sec, long usec) {
  return WaitRet(sec, usec) == kSignalled;
}
bool VEvent::WaitUntil(uint64_t ms) {
  return WaitUntilRet(ms) == kSignalled;
}
bool VEvent::WaitUntil(long sec, long usec) {
  return WaitUntilRet(sec, usec) == kSignalled;
}
