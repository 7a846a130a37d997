// A server that reloads its interface 200 times in a row: the session stays,
// one menu is built at the end, and the user is never sent back to the login
// window without a word.
#include "e2e/E2EProgram.h"

namespace {

using e2e::DisplayCaughtUp;
using e2e::Locked;
using e2e::WaitFor;

class ReloadStorm : public e2e::Session {};

}  // namespace

TEST_F(ReloadStorm, TwoHundredReloadsLeaveTheSessionAndOneMenu) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  bool sawLogin = false;
  const size_t mark = sim_.LineCount();
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(sim_.Control("reload"));
  ASSERT_TRUE(sim_.Control("info 0 after the storm"));
  HXMessageBox* marker = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (hxshell::Live(hxshell::TheShell().login)) sawLogin = true;
        marker = FindBox(L"after the storm");
        return marker != nullptr;
      },
      60000))
      << "the notice after the storm never showed";
  EXPECT_FALSE(sawLogin) << "back at the login window";
  PressOk(marker);
  ASSERT_TRUE(WaitGone(marker));
  ASSERT_TRUE(
      WaitFor([] { return e2e::CountMenus() == 1 && hxshell::Live(hxshell::TheShell().menu) != nullptr; }, 30000));
  ASSERT_TRUE(DisplayCaughtUp());
  EXPECT_EQ(hxshell::Live(hxshell::TheShell().login), nullptr);
  EXPECT_EQ(sim_.WaitForLine("(peer closed)", 10, mark), -1) << "the session ended";
}

// A reload while a notice is up whose closing ends the session (an unusable
// description): the reload takes the windows down, that notice with them,
// and the session goes on with the new interface. Closing the notice for the
// user used to end the session without a word.
TEST_F(ReloadStorm, AReloadUnderANoticeThatEndsTheSessionKeepsTheSession) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  hx_interface_requested(true);
  OnInterfaceData(&hxshell::TheShell().net, obrin::eDataInterface, reinterpret_cast<const unsigned char*>(""), 0);
  HXMessageBox* box = WaitBox(L"Interface data corrupted");
  ASSERT_NE(box, nullptr);
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(sim_.Control("reload"));
  ASSERT_GE(sim_.WaitForLine("get-data kind=1", 10000, mark), 0) << "the session ended under the reload";
  ASSERT_TRUE(
      WaitFor([] { return e2e::CountMenus() == 1 && hxshell::Live(hxshell::TheShell().menu) != nullptr; }, 15000));
  ASSERT_TRUE(DisplayCaughtUp());
  EXPECT_EQ(Locked([] { return hxshell::Live(hxshell::TheShell().login); }), nullptr)
      << "back at the login window without a word";
  EXPECT_EQ(sim_.WaitForLine("(peer closed)", 10, mark), -1) << "the session ended";
}
