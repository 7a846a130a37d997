#pragma once
// A worker thread that calls one work function once and offers it a stoppable
// wait. The typical work function loops: one step, then WaitContinue(period);
// it returns when a wait answers false (Stop was called).
//
// Two ways to use it:
//  - as a member of its owner (auto release false): the owner's Stop() or the
//    destructor signals the stop and joins;
//  - on the heap for a fire-and-forget job: SetWork, SetAutoRelease(true),
//    Start; the object deletes itself when the work function returns and
//    nobody may touch it afterwards.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/VEvent.h"

class VThread;
typedef void (*VThreadWork)(VThread* thread, void* user);
typedef pthread_t VThreadHandle;
typedef pthread_t VThreadID;

class VThread {
 public:
  VThread();
  // With createSuspended the thread is created at once and waits for the next Start().
  VThread(VThreadWork work, void* user, bool createSuspended);
  virtual ~VThread();
  VThread(const VThread&) = delete;
  VThread& operator=(const VThread&) = delete;

  void SetWork(VThreadWork work, void* user);
  // Takes effect only while no thread runs.
  void SetAutoRelease(bool autoRelease);

  // Starts the thread (stopping and joining a running one first), or resumes
  // a thread that was created suspended. stackSize 0: the system default.
  bool Start(size_t stackSize = 0);
  // As Start: 0 on success, -2 without a work function, else the POSIX error.
  int Start2(size_t stackSize = 0);
  // When no thread runs: sets the create-suspended flag and calls Start(0).
  void CreateSuspended(bool suspended);
  // Signals the stop; joins unless the thread is auto-released or Stop is
  // called from the worker itself (a thread cannot join itself).
  void Stop();
  // From a successful Start until the work function has returned (a hint for polling).
  bool Running() const { return running_.load(std::memory_order_acquire); }
  void Kill();

  VThreadHandle GetThreadHandle() const { return handle_.load(); }
  VThreadID GetThreadID() const { return id_.load(); }
  static VThreadHandle GetCurrentThreadHandle() { return pthread_self(); }
  static VThreadID GetCurrentThreadID() { return pthread_self(); }
  static bool EqualThread(VThreadID a, VThreadID b) { return pthread_equal(a, b) != 0; }

  // Stoppable waits for the work function: true when the deadline passed and
  // the work may go on, false when Stop was called. The *Ret forms give the
  // VEvent codes (0 stopped, 60 deadline passed, 61 failure, 62 not owner).
  // The Until forms take an absolute deadline on the monotonic clock (a
  // VTime::Time(sec, usec) reading plus the interval; milliseconds of that
  // clock), so a step of the wall clock neither freezes nor hurries a loop.
  bool WaitContinue(uint32_t ms);
  bool WaitContinue(long sec, long usec);
  bool WaitContinueUntil(long sec, long usec);
  bool WaitContinueUntil(uint64_t ms);
  int WaitContinueRet(uint32_t ms);
  int WaitContinueRet(long sec, long usec);
  int WaitContinueUntilRet(uint64_t ms);
  int WaitContinueUntilRet(long sec, long usec);

  // Plain sleeps; they do not watch the stop.
  static void SleepS(unsigned seconds);
  static void SleepM(unsigned milliseconds);
  static void SleepU(unsigned long microseconds);

 private:
  static void* threadMain(void* self);
  void body();
  bool onWorker() const;
  void join();

  std::atomic<VThreadHandle> handle_{};
  VEvent start_;     // releases a thread created suspended
  VEvent continue_;  // signalled by Stop; the waits watch it
  std::atomic<bool> autoRelease_{false};
  void* user_ = nullptr;
  VThreadWork work_ = nullptr;
  std::atomic<bool> createSuspended_{false};
  std::atomic<VThreadID> id_{};

  std::atomic<bool> running_{false};
  // The current thread's own copy of the suspended flag, taken at creation,
  // so that an early resume (clearing createSuspended_) cannot skip the wait
  // and leave the start event set for the next run.
  bool suspendedAtCreate_ = false;
  // A stop that came while the thread still waited to be resumed: the work
  // function is then never called.
  std::atomic<bool> stopBeforeResume_{false};
  std::mutex stateMutex_;   // orders the handle's store (Start) and clear (body)
  std::mutex joinMutex_;    // one joiner at a time
  pthread_t joinHandle_{};  // under joinMutex_
  bool joinable_ = false;   // under joinMutex_: a created, not yet joined thread
};
