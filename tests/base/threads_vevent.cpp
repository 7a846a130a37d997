// VEvent and vMutex across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/VEvent.h"
#include "base/VThread.h"
#include "base/vMutex.h"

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
  EXPECT_EQ(e.WaitUntilRet(1000L, 0L), VEvent::kTimedOut);  // long past
  e.Signal();
  EXPECT_EQ(e.WaitRet(0u), VEvent::kSignalled);
  EXPECT_TRUE(e.Wait());
  EXPECT_TRUE(e.WaitUntil(uint64_t{0}));  // stays set: manual reset
}

TEST(VEvent, SignalWakesEveryWaiter) {
  VEvent e;
  std::atomic<int> woken{0};
  std::thread a([&] { woken += e.Wait() ? 1 : 0; });
  std::thread b([&] { woken += e.Wait(60000u) ? 1 : 0; });
  VThread::SleepM(10);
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
  EXPECT_EQ(m.UnLock(), 0);
  EXPECT_TRUE(m.UnlockB());
  EXPECT_EQ(m.UnLockTry(), 0);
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
