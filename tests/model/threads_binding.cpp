#include "model/HXData.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Gate {
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<bool> callbackDone{false};
};

void slowCallback(const void*, long, HXELEMENTTYPE, int, void* ctx) {
  auto* g = static_cast<Gate*>(ctx);
  g->entered = true;
  while (!g->release) std::this_thread::yield();
  g->callbackDone = true;
}

}  // namespace

TEST(BindingThreads, DestructionWaitsForARunningDispatch) {
  Gate gate;
  auto* d = new HXData(HXET_SWITCH, 5);
  d->SetServerChangeEvent(slowCallback, &gate);

  std::thread receiver([] {
    const unsigned char v = 1;
    HXData::_on_data_value(nullptr, 5, &v, 1);
  });
  while (!gate.entered) std::this_thread::yield();

  std::atomic<bool> deleted{false};
  std::atomic<bool> doneBeforeDelete{false};
  std::atomic<pid_t> ownerTid{0};
  std::thread owner([&] {
    ownerTid = testwait::ThisThreadId();
    delete d;  // blocks on the binding lock until the dispatch ends
    doneBeforeDelete = gate.callbackDone.load();
    deleted = true;
  });
  // The owner is seen blocked inside the delete, not merely not yet there.
  ASSERT_TRUE(testwait::Eventually([&] { return ownerTid != 0; }));
  EXPECT_TRUE(testwait::EventuallyBlocked(ownerTid));
  EXPECT_FALSE(deleted);
  gate.release = true;
  receiver.join();
  owner.join();
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(doneBeforeDelete);
}

TEST(BindingThreads, UserChangesAndServerValuesFromTwoThreads) {
  HXData a(HXET_SWITCH, 6), b(HXET_SWITCH, 6);
  std::atomic<bool> stop{false};
  std::thread receiver([&] {
    for (unsigned char i = 0; !stop; ++i) HXData::_on_data_changed(nullptr, 6, &i, 1);
  });
  for (int i = 0; i < 2000; ++i) {
    a.SetDataUser(static_cast<unsigned char>(i & 1));
    HXData::LockData();
    (void)b.GetByte();
    HXData::UnlockData();
  }
  stop = true;
  receiver.join();
  HXData c(HXET_SWITCH, 6);  // registry still consistent
  EXPECT_GE(HXData::LiveCount(), 3);
}
