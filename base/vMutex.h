#pragma once
// A recursive mutex: the owning thread may lock it again and must unlock it as
// often. Lock()/UnLock() return the POSIX result (0 on success).
#include <pthread.h>

class vMutex {
 public:
  vMutex();
  ~vMutex();
  vMutex(const vMutex&) = delete;
  vMutex& operator=(const vMutex&) = delete;

  int Lock();
  int UnLock();
  bool LockB() { return Lock() == 0; }
  bool UnlockB() { return UnLock() == 0; }
  // True when the mutex was acquired without waiting.
  bool TryLock();
  // Return 0; throw the POSIX error code (an int) when the call fails.
  int LockTry();
  int UnLockTry();

  // BasicLockable, so std::lock_guard / std::unique_lock work on a vMutex.
  void lock() { Lock(); }
  void unlock() { UnLock(); }
  bool try_lock() { return TryLock(); }

 private:
  pthread_mutexattr_t attr_{};
  pthread_mutex_t mutex_{};
  bool attrOk_ = false;
  bool mutexOk_ = false;
};

// Scoped lock on a vMutex.
class vMutexLocker {
 public:
  explicit vMutexLocker(vMutex& m) : m_(m) { m_.Lock(); }
  ~vMutexLocker() { m_.UnLock(); }
  vMutexLocker(const vMutexLocker&) = delete;
  vMutexLocker& operator=(const vMutexLocker&) = delete;

 private:
  vMutex& m_;
};
