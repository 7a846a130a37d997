// A server that floods the client with notices: they join one box, whose
// count says how many it holds or let go; the memory they cost is bounded;
// one "OK" (or Return) leaves no notice over the menu.
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>

#include "app/HXKeys.h"
#include "app/HXNotices.h"
#include "e2e/E2EProgram.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the heap in use (its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using e2e::DisplayCaughtUp;
using e2e::Locked;
using e2e::WaitFor;

class NoticeFlood : public e2e::Session {};

// What the process keeps, in KiB: its resident memory, or under
// AddressSanitizer the heap it holds (the sanitizer keeps freed blocks
// resident in its quarantine for a while, more of them the more the process
// frees, which would count every notice the flood let go).
long keptKiB() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      in >> kib;
      return kib;
    }
    in.ignore(1 << 16, '\n');
  }
  return -1;
#endif
}

int noticeBoxes() {
  hxshell::WinLock lock;
  int n = 0;
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    auto* box = dynamic_cast<HXMessageBox*>(w);
    if (box && box->HasOkButton() && box->GetPendingState() != GLWindow::kDestroyPending) ++n;
  }
  return n;
}

}  // namespace

TEST_F(NoticeFlood, TwentyThousandInABurstAreOneBoxInBoundedMemory) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  ASSERT_TRUE(DisplayCaughtUp());
  const long before = keptKiB();
  ASSERT_GT(before, 0);
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(sim_.Control("flood 0 20000 flooded"));
  ASSERT_GE(sim_.WaitForLine("flood sent 20000", 30000, mark), 0);
  HXMessageBox* box = WaitBox(L"flooded 20000", 60000);
  ASSERT_NE(box, nullptr) << "the last notice never showed";
  ASSERT_TRUE(DisplayCaughtUp());
  const long after = keptKiB();
  EXPECT_LT(after - before, 50 * 1024) << "memory went from " << before << " KiB to " << after << " KiB";
  EXPECT_EQ(noticeBoxes(), 1);
  EXPECT_EQ(Locked([&] { return box->MoreText(); }), L"19999 more") << "every notice counted, kept or let go";
  EXPECT_LE(Locked([&] { return box->PageCount(); }), HXMessageBox::kMaxPages);

  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  ASSERT_TRUE(DisplayCaughtUp());
  EXPECT_EQ(noticeBoxes(), 0) << "a notice box is left over the menu";
  EXPECT_NE(Locked([] { return hxshell::Live(hxshell::TheShell().menu); }), nullptr);
}

// A few notices: the newest shows, Left pages back, Return closes them all and
// runs each close action once (the lost connection's logout).
TEST_F(NoticeFlood, ReturnClosesEveryNoticeOfTheBox) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  ASSERT_TRUE(sim_.Control("flood 1 3 door"));
  HXMessageBox* box = WaitBox(L"door 3");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Locked([&] { return box->MoreText(); }), L"2 more");
  EXPECT_EQ(Locked([&] { return box->GetTitle(); }), L"Server Warning");
  Ev()->_fireKeyDown(vKEY::vK_LEFT, nullptr, L"");
  Ev()->_fireKeyUp(vKEY::vK_LEFT, nullptr, L"");
  ASSERT_TRUE(DisplayCaughtUp());
  EXPECT_EQ(Locked([&] { return box->GetMsgText(); }), L"door 2");
  Return();
  ASSERT_TRUE(WaitGone(box));
  EXPECT_EQ(noticeBoxes(), 0);
}

// Ctrl+Q while a flood is still coming in: the display thread takes the key
// and quits at once (within 2 s), as it does when nothing happens.
TEST_F(NoticeFlood, CtrlQQuitsDuringAFlood) {
  static std::atomic<int> quits{0};
  quits = 0;
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  hxkeys::SetQuitAction([] { ++quits; });
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(sim_.Control("flood 0 20000 flooded"));
  ASSERT_GE(sim_.WaitForLine("flood sent 20000", 30000, mark), 0);
  const wchar_t none[1] = {0};
  Ev()->_fireKeyDown(hxkeys::kKeyQ, nullptr, none, vKEY::vKM_CONTROL);
  Ev()->_fireKeyUp(hxkeys::kKeyQ, nullptr, none, vKEY::vKM_CONTROL);
  EXPECT_TRUE(testwait::Eventually([] { return quits.load() == 1; }, std::chrono::seconds(2)))
      << "Ctrl+Q was not taken within 2 s";
  hxkeys::SetQuitAction(nullptr);
}
