#include "model/HXData.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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

// The UI thread makes and drops bindings of many sids (the index grows,
// rehashes and drops chains) while the receive thread hands values out.
TEST(BindingThreads, BindingsComeAndGoWhileValuesArrive) {
  std::atomic<bool> stop{false};
  std::atomic<long> heard{0};
  auto count = [](const void*, long, HXELEMENTTYPE, int, void* ctx) { ++*static_cast<std::atomic<long>*>(ctx); };
  std::thread receiver([&] {
    for (unsigned char i = 0; !stop; ++i) HXData::_on_data_value(nullptr, 1000 + i % 200, &i, 1);
  });
  std::vector<std::unique_ptr<HXData>> live;
  for (int round = 0; round < 20; ++round) {
    for (int sid = 1000; sid < 1200; ++sid) {
      live.push_back(std::make_unique<HXData>(HXET_SWITCH, sid));
      live.back()->SetServerChangeEvent(count, &heard);
    }
    live.erase(live.begin(), live.begin() + static_cast<long>(live.size() / 2));
  }
  // Every sid still has bindings, so values keep reaching them.
  const long before = heard;
  EXPECT_TRUE(testwait::Eventually([&] { return heard > before; }));
  stop = true;
  receiver.join();
  live.clear();
}
