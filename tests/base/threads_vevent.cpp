// VEvent and vMutex across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/VEvent.h"
#include "base/VThread.h"
#include "base/vMutex.h"
#include "support/Waits.h"

namespace {

TEST(VEvent, SignalTwiceThenReset) {
  VEvent e;
  ASSERT_TRUE(e.EventInited());
  EXPECT_TRUE(e.Signal());
  EXPECT_FALSE(e.Signal());
  e.Reset();
  e.Reset();  // not signalled: nothing happens
  EXPECT_TRUE(e.Signal());
}

TEST(VEvent, WaitCodes) {
  VEvent e;
  EXPECT_EQ(e.WaitRet(0u), VEvent::kTimedOut);
  EXPECT_FALSE(e.Wait(0L, 1000L));
  EXPECT_EQ(e.WaitUntilRet(0L, 0L), VEvent::kTimedOut);  // the monotonic clock's origin: past
  e.Signal();
  EXPECT_EQ(e.WaitRet(0u), VEvent::kSignalled);
  EXPECT_TRUE(e.Wait());
  EXPECT_TRUE(e.WaitUntil(uint64_t{0}));  // stays set: manual reset
}

// Both waiters are seen asleep in their waits before the signal, so the
// signal wakes them rather than finding the event already set.
TEST(VEvent, SignalWakesEveryWaiter) {
  VEvent e;
  std::atomic<int> woken{0};
  std::atomic<pid_t> tids[2] = {{0}, {0}};
  std::thread a([&] {
    tids[0] = testwait::ThisThreadId();
    woken += e.Wait() ? 1 : 0;
  });
  std::thread b([&] {
    tids[1] = testwait::ThisThreadId();
    woken += e.Wait(60000u) ? 1 : 0;
  });
  ASSERT_TRUE(testwait::Eventually([&] { return tids[0] != 0 && tids[1] != 0; }));
  EXPECT_TRUE(testwait::EventuallyBlocked(tids[0]));
  EXPECT_TRUE(testwait::EventuallyBlocked(tids[1]));
  EXPECT_EQ(woken, 0);
  e.Signal();
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);
}

TEST(VMutex, IsRecursiveAndExcludesOtherThreads) {
  vMutex m;
  ASSERT_EQ(m.Lock(), 0);
  ASSERT_TRUE(m.LockB());
  EXPECT_TRUE(m.TryLock());
  bool otherGot = true;
  std::thread([&] { otherGot = m.TryLock(); }).join();
  EXPECT_FALSE(otherGot);
  // A blocking lock from another thread waits until the owner lets go.
  std::atomic<pid_t> tid{0};
  std::atomic<bool> locked{false};
  std::thread blocker([&] {
    tid = testwait::ThisThreadId();
    m.Lock();
    locked = true;
    m.UnLock();
  });
  ASSERT_TRUE(testwait::Eventually([&] { return tid != 0; }));
  EXPECT_TRUE(testwait::EventuallyBlocked(tid));
  EXPECT_FALSE(locked);
  EXPECT_EQ(m.UnLock(), 0);
  EXPECT_TRUE(m.UnlockB());
  EXPECT_EQ(m.UnLockTry(), 0);
  blocker.join();
  EXPECT_TRUE(locked);
  std::thread([&] {
    otherGot = m.TryLock();
    if (otherGot) m.UnLock();
  }).join();
  EXPECT_TRUE(otherGot);
}

TEST(VMutex, GuardsSharedCounter) {
  vMutex m;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      vMutexLocker outer(m);
      vMutexLocker inner(m);
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 20000);
}

}  // namespace
