// Server notices on the desktop: against a private session bus with a stand-in
// notification service, a notice while the window has the focus stays in the
// window; one while it has none also reaches the service, with its text, the
// program's icon and an urgency from its severity, and a click on it raises
// the window. A server shutdown goes out the same way.
#include <atomic>
#include <cstdlib>

#include "app/HXDesktopNotice.h"
#include "e2e/E2EProgram.h"
#include "e2e/FakeNotifications.h"

namespace {

std::atomic<bool> gFocused{true};
std::atomic<int> gRaised{0};

class DesktopNotices : public e2e::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(bus_.Start()) << "dbus-daemon did not start (Debian package dbus)";
    // The notifier reads the address when its thread starts.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    gFocused = true;
    gRaised = 0;
    hxdesktop::SetWindow([](void*) { return gFocused.load(); }, [](void*) { ++gRaised; }, nullptr);
  }
  void TearDown() override {
    hxdesktop::Stop();
    hxdesktop::SetWindow(nullptr, nullptr, nullptr);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    Session::TearDown();
  }
  fakebus::PrivateBus bus_;
};

TEST_F(DesktopNotices, OnlyWhileTheWindowHasNoFocus) {
  fakebus::Notifications service;
  ASSERT_TRUE(service.Start(bus_.Address()));
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);

  sim_.Control("info 0 seen in the window");
  HXMessageBox* box = WaitBox(L"seen in the window");
  ASSERT_NE(box, nullptr);
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));

  gFocused = false;  // another window has the focus now
  sim_.Control("info 2 boiler fault");
  ASSERT_NE(WaitBox(L"boiler fault"), nullptr) << "the window shows it as before";
  ASSERT_TRUE(service.WaitCalls(1, 10000)) << "nothing reached the notification service";
  std::vector<fakebus::Notifications::Call> calls = service.Calls();
  ASSERT_EQ(calls.size(), 1u) << "the notice seen while focused went out too";
  EXPECT_EQ(calls[0].summary, "Server ERROR");
  EXPECT_EQ(calls[0].body, "boiler fault");
  EXPECT_EQ(calls[0].icon, "oxa-remote");
  EXPECT_EQ(calls[0].urgency, 2);

  service.Click(calls[0].id);
  EXPECT_TRUE(testwait::Eventually([] { return gRaised.load() == 1; })) << "the click did not raise the window";

  sim_.Control("shutdown");
  ASSERT_TRUE(service.WaitCalls(2, 10000));
  calls = service.Calls();
  EXPECT_EQ(calls[1].body, "Server shutdown");
}

// A flood while the window has no focus: the first notice goes out at once,
// those after it are summed up ("N new notices"), at most one notification
// every few seconds, and every notice is in one of them.
TEST_F(DesktopNotices, AFloodMakesAFewNotificationsThatSumItUp) {
  fakebus::Notifications service;
  ASSERT_TRUE(service.Start(bus_.Address()));
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  gFocused = false;
  ASSERT_TRUE(sim_.Control("flood 0 2000 flooded"));
  ASSERT_NE(WaitBox(L"flooded 2000", 30000), nullptr);
  ASSERT_TRUE(service.WaitCalls(2, 20000)) << "no summary came";
  ASSERT_TRUE(testwait::Eventually([] { return hxdesktop::Held() == 0; }, std::chrono::seconds(20)));
  ASSERT_TRUE(hxdesktop::Notifier().WaitSettled(10000));
  const std::vector<fakebus::Notifications::Call> calls = service.Calls();
  EXPECT_LE(calls.size(), 10u);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].body, "flooded 1");
  long covered = 1;
  for (size_t i = 1; i < calls.size(); ++i) {
    const std::string& b = calls[i].body;
    const size_t sp = b.find(" new notices");
    if (b.rfind("flooded ", 0) == 0) {
      ++covered;  // a single one held goes out as itself
      continue;
    }
    ASSERT_NE(sp, std::string::npos) << b;
    covered += std::stol(b.substr(0, sp));
  }
  EXPECT_EQ(covered, 2000);
}

// Without the service on the bus the notice still shows in the window and the
// notification is only counted as failed.
TEST_F(DesktopNotices, WithoutAServiceNothingChanges) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  gFocused = false;
  sim_.Control("info 1 nobody listens");
  ASSERT_NE(WaitBox(L"nobody listens"), nullptr);
  ASSERT_TRUE(testwait::Eventually([] { return hxdesktop::Notifier().Failed() == 1; }));
  EXPECT_EQ(hxdesktop::Notifier().Delivered(), 0u);
}

}  // namespace
