#pragma once
// A manual-reset event: Signal() sets it and wakes every waiter; it stays set
// until Reset(). Waits take a relative deadline, or an absolute one on the
// monotonic clock (VTime::Time(sec, usec) readings), never the wall clock: a
// step of the system clock changes no wait.
//
// The *Ret forms return a code: 0 signalled, 60 deadline passed, 62 the wait
// was refused because the caller did not hold the event's mutex, 61 any other
// failure (event not usable, lock failed).
#include <pthread.h>
#include <cstdint>
#include <ctime>

class VEvent {
 public:
  enum : int { kSignalled = 0, kTimedOut = 60, kFailed = 61, kNotOwner = 62 };

  VEvent();
  ~VEvent();
  VEvent(const VEvent&) = delete;
  VEvent& operator=(const VEvent&) = delete;

  // True when this call moved the event from not signalled to signalled.
  bool Signal();
  void Reset();
  bool EventInited() const { return usable_; }

  bool Wait();
  bool Wait(uint32_t ms);
  bool Wait(long sec, long usec);
  bool WaitUntil(uint64_t ms);
  bool WaitUntil(long sec, long usec);

  int WaitRet();
  int WaitRet(uint32_t ms);
  int WaitRet(long sec, long usec);
  int WaitUntilRet(uint64_t ms);
  int WaitUntilRet(long sec, long usec);

  // Deadline `sec` seconds + `usec` microseconds after the clock reading
  // (nowSec, nowUsec). The microsecond part always ends below one million
  // (nanoseconds below one billion), whatever the arguments.
  static timespec Deadline(long nowSec, long nowUsec, long sec, long usec);
  // Absolute deadline from monotonic seconds + microseconds, normalised.
  static timespec AbsDeadline(long sec, long usec);
  // Relative deadline from now, on the monotonic clock.
  static timespec RelDeadline(long sec, long usec);

 private:
  int waitUntil(const timespec* deadline);  // null: no deadline

  pthread_mutex_t mutex_{};
  pthread_cond_t cond_{};
  bool mutexOk_ = false;
  bool condOk_ = false;
  bool usable_ = false;
  bool signalled_ = false;  // only under mutex_
};
