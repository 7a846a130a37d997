/*
 * Wraps a recursive pthread mutex, recording whether each step of its construction succeeded, so
 * that after a failed one the lock calls return EINVAL, or false from TryLock, without touching
 * the mutex.
 */
#include "base/vMutex.h"

#include <cerrno>

vMutex::vMutex() {
  attrOk_ = pthread_mutexattr_init(&attr_) == 0;
  if (attrOk_) {
    pthread_mutexattr_settype(&attr_, PTHREAD_MUTEX_RECURSIVE);
    mutexOk_ = pthread_mutex_init(&mutex_, &attr_) == 0;
  }
}

vMutex::~vMutex() {
  // Destroys only what was initialised, in reverse order.
  if (mutexOk_) pthread_mutex_destroy(&mutex_);
  if (attrOk_) pthread_mutexattr_destroy(&attr_);
}

int vMutex::Lock() {
  return mutexOk_ ? pthread_mutex_lock(&mutex_) : EINVAL;
}

int vMutex::UnLock() {
  return mutexOk_ ? pthread_mutex_unlock(&mutex_) : EINVAL;
}

bool vMutex::TryLock() {
  return mutexOk_ && pthread_mutex_trylock(&mutex_) == 0;
}

int vMutex::LockTry() {
  const int rc = Lock();
  if (rc != 0) throw rc;
  return 0;
}

int vMutex::UnLockTry() {
  const int rc = UnLock();
  if (rc != 0) throw rc;
  return 0;
}
