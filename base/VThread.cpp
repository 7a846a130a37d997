#include "base/VThread.h"

#include <cerrno>
#include <csignal>
#include <ctime>

namespace {
// Holds pthread attributes for the lifetime of one creation call.
struct ThreadAttr {
  pthread_attr_t attr{};
  bool ok = false;
  ThreadAttr() { ok = pthread_attr_init(&attr) == 0; }
  ~ThreadAttr() {
    if (ok) pthread_attr_destroy(&attr);
  }
};
}  // namespace

VThread::VThread() = default;

VThread::VThread(VThreadWork work, void* user, bool createSuspended) {
  SetWork(work, user);
  if (createSuspended) CreateSuspended(true);
}

VThread::~VThread() {
  Stop();
}

void VThread::SetWork(VThreadWork work, void* user) {
  work_ = work;
  user_ = user;
}

void VThread::SetAutoRelease(bool autoRelease) {
  if (!Running()) autoRelease_ = autoRelease;
}

void VThread::CreateSuspended(bool suspended) {
  if (Running()) return;
  createSuspended_ = suspended;
  Start(0);
}

bool VThread::Start(size_t stackSize) {
  return Start2(stackSize) == 0;
}

int VThread::Start2(size_t stackSize) {
  // Resume a thread that waits to be released.
  if (Running()) {
    bool expected = true;
    if (createSuspended_.compare_exchange_strong(expected, false)) {
      start_.Signal();
      return 0;
    }
  }
  if (!work_) return -2;
  if (Running()) {
    // A self-deleting thread cannot be stopped and restarted: its object goes
    // away when the running work function returns.
    if (autoRelease_) return EBUSY;
    if (onWorker()) return EDEADLK;
    Stop();
  }
  join();  // reclaim a member thread that finished on its own

  ThreadAttr attr;
  if (!attr.ok) return ENOMEM;
  if (stackSize != 0) {
    const int rc = pthread_attr_setstacksize(&attr.attr, stackSize);
    if (rc != 0) return rc;
  }
  const bool detached = autoRelease_;
  if (detached) pthread_attr_setdetachstate(&attr.attr, PTHREAD_CREATE_DETACHED);

  // No thread runs now: a fresh run starts with both events cleared.
  continue_.Reset();
  start_.Reset();
  stopBeforeResume_ = false;
  suspendedAtCreate_ = createSuspended_;
  running_ = true;

  // The new thread clears its handle under stateMutex_ (and a self-deleting
  // one then deletes the object), so stateMutex_ is released last and nothing
  // touches the object after that.
  std::unique_lock<std::mutex> joinLock(joinMutex_);
  std::unique_lock<std::mutex> stateLock(stateMutex_);
  pthread_t t{};
  const int rc = pthread_create(&t, &attr.attr, &VThread::threadMain, this);
  if (rc != 0) {
    running_ = false;
    return rc;
  }
  handle_ = t;
  if (!detached) {
    joinHandle_ = t;
    joinable_ = true;
  }
  joinLock.unlock();
  stateLock.unlock();
  return 0;
}

void* VThread::threadMain(void* self) {
  static_cast<VThread*>(self)->body();
  return nullptr;
}

void VThread::body() {
  // The handle too: the work function may ask for it before Start has stored it.
  handle_ = pthread_self();
  id_ = pthread_self();
  bool run = true;
  if (suspendedAtCreate_) {
    start_.Wait();
    start_.Reset();
    run = !stopBeforeResume_;
  }
  if (run && work_) work_(this, user_);
  continue_.Reset();  // so that the object can be started again
  const bool release = autoRelease_;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    handle_ = VThreadHandle{};
    id_ = VThreadID{};
    running_ = false;
  }
  if (release) delete this;
}

bool VThread::onWorker() const {
  return Running() && EqualThread(id_.load(), pthread_self());
}

void VThread::join() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (!joinable_) return;
  pthread_join(joinHandle_, nullptr);
  joinable_ = false;
}

void VThread::Stop() {
  if (!Running()) {
    if (!autoRelease_) join();  // a finished thread: returns at once
    return;
  }
  // Decided before the signal: a self-deleting worker may be gone right after it.
  const bool noJoin = autoRelease_ || onWorker();
  // A thread still waiting to be resumed is released and ends without work.
  bool expected = true;
  if (createSuspended_.compare_exchange_strong(expected, false)) {
    stopBeforeResume_ = true;
    start_.Signal();
  }
  continue_.Signal();
  if (noJoin) return;
  join();
}

void VThread::Kill() {
  if (Running()) pthread_kill(handle_.load(), SIGINT);
}

int VThread::WaitContinueRet(uint32_t ms) {
  return continue_.WaitRet(ms);
}
int VThread::WaitContinueRet(long sec, long usec) {
  return continue_.WaitRet(sec, usec);
}
int VThread::WaitContinueUntilRet(uint64_t ms) {
  return continue_.WaitUntilRet(ms);
}
int VThread::WaitContinueUntilRet(long sec, long usec) {
  return continue_.WaitUntilRet(sec, usec);
}

// The continue event being signalled means "stop"; any other outcome (the
// deadline passed, or an unusable event) lets the work go on.
bool VThread::WaitContinue(uint32_t ms) {
  return WaitContinueRet(ms) != VEvent::kSignalled;
}
bool VThread::WaitContinue(long sec, long usec) {
  return WaitContinueRet(sec, usec) != VEvent::kSignalled;
}
bool VThread::WaitContinueUntil(long sec, long usec) {
  return WaitContinueUntilRet(sec, usec) != VEvent::kSignalled;
}
bool VThread::WaitContinueUntil(uint64_t ms) {
  return WaitContinueUntilRet(ms) != VEvent::kSignalled;
}

void VThread::SleepS(unsigned seconds) {
  SleepU(static_cast<unsigned long>(seconds) * 1000000ul);
}

void VThread::SleepM(unsigned milliseconds) {
  SleepU(static_cast<unsigned long>(milliseconds) * 1000ul);
}

void VThread::SleepU(unsigned long microseconds) {
  timespec req{};
  req.tv_sec = static_cast<time_t>(microseconds / 1000000ul);
  req.tv_nsec = static_cast<long>(microseconds % 1000000ul) * 1000;
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}
