// What the server does to a running session: notices, a dropped connection,
// a reload, a shutdown; and what the user does twice in a row.
#include "e2e/E2EProgram.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class SessionEvents : public Session {};
// The same without reconnecting by itself: a lost link and a server shutdown
// lead back to the login window through their notices.
class SessionEventsNoReconnect : public Session {
 protected:
  void SetUp() override {
    reconnect_ = false;
    Session::SetUp();
  }
};

size_t countLines(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST_F(SessionEvents, ServerNoticesBySeverity) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  struct Case {
    const char* control;
    const wchar_t* text;
    const wchar_t* title;
    uint32_t back;  // R in the lowest byte
  };
  const Case cases[] = {
      {"info 0 door bell", L"door bell", L"Server Info",
       30u | 30u << 8 | 30u << 16 | 255u << 24},  // opaque, as every window
      // The notice colours laid over that background, opaque: nothing
      // under the box shows through its text.
      {"info 1 boiler pressure low", L"boiler pressure low", L"Server Warning",
       163u | 69u << 8 | 30u << 16 | 255u << 24},
      {"info 2 alarm zone 3", L"alarm zone 3", L"Server ERROR", 162u | 12u << 8 | 12u << 16 | 255u << 24},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sim_.Control(c.control));
    HXMessageBox* box = WaitBox(c.text);
    ASSERT_NE(box, nullptr) << c.control;
    EXPECT_EQ(e2e::Locked([&] { return box->GetTitle(); }), c.title);
    EXPECT_EQ(e2e::Locked([&] { return box->GetBackColor(); }), c.back) << c.control;
    PressOk(box);
    ASSERT_TRUE(WaitGone(box));
  }
  ASSERT_TRUE(sim_.Control("info 3 never shown"));
  ASSERT_TRUE(sim_.Control("info 0 marker"));  // arrives after the severity 3 one
  HXMessageBox* marker = WaitBox(L"marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(FindBox(L"never shown"), nullptr);
}

TEST_F(SessionEventsNoReconnect, LostConnectionBackToSavedLogin) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  ASSERT_TRUE(sim_.Control("drop all"));
  HXMessageBox* lost = WaitBox(L"Connection lost\nOk to login");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(e2e::Locked([&] { return lost->GetLines().size(); }), 2u);
  PressOk(lost);
  HXLogIn* login = WaitLive(hxshell::TheShell().login, 10000);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->IsReady(); }));
  const std::string a = Address();
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kAddress)->GetText(); }),
            std::wstring(a.begin(), a.end()));
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kUser)->GetText(); }), L"alice");
  EXPECT_EQ(hxshell::CurrentTree().get(), nullptr);  // the tree went with the windows
  EXPECT_EQ(HXData::LiveCount(), 0);
}

TEST_F(SessionEventsNoReconnect, ReloadRebuildsWithinTheSessionAndShutdownLeadsToLogin) {
  StartSim();
  HXMenu* first = OpenAndLogIn();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(sim_.Control("reload"));
  EXPECT_NE(WaitBox(L"Reloading interface"), nullptr);
  ASSERT_TRUE(WaitGone(first, 10000));
  HXMenu* second = WaitMenu();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(countLines(sim_.Lines(), "ready"), 1u);  // still the same session

  ASSERT_TRUE(sim_.Control("shutdown"));
  HXMessageBox* box = WaitBox(L"Server shutdown");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(e2e::Locked([&] { return box->HasOkButton(); }));
  PressOk(box);
  EXPECT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_TRUE(WaitFor([] { return !hx_session_busy(); }));
}

TEST_F(SessionEvents, ReturnTwiceStartsOneAttempt) {
  StartSim();
  hx_open(&raster);
  FillLogin("alice", "wonderland");
  Return();  // a second Return while the first attempt runs
  Return();
  ASSERT_NE(WaitMenu(), nullptr);
  // A second attempt would run in a worker of its own, started by the
  // Return that asked for it. Once every worker has ended, the server has
  // logged whatever such an attempt did before it reads a control line sent
  // now.
  ASSERT_TRUE(hxshell::JoinWorkers(10000));
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(sim_.Control("clients"));
  ASSERT_GE(sim_.WaitForLine("control clients", 5000, mark), 0);
  EXPECT_EQ(countLines(sim_.Lines(), "ready"), 1u);
}

TEST_F(SessionEvents, LogoutFromSettingsThenLogInAgain) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  LogoutFromSettings();
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_EQ(hxshell::CurrentTree().get(), nullptr);
  FillLogin("alice", "wonderland");
  EXPECT_NE(WaitMenu(), nullptr);
  // The version is appended once per run, not once per login.
  EXPECT_TRUE(WaitFor([] { return VersionText() == L"v" OXA_VERSION L" - sim 9.1"; })) << VersionText();
}

// The reload's settling pause does not stop the session's reading: a notice
// sent right after the reload shows while the reload box is still up, and
// the new interface comes once the pause is over.
TEST_F(SessionEvents, ANoticeDuringTheReloadPauseShowsAtOnce) {
  StartSim();
  HXMenu* first = OpenAndLogIn();
  ASSERT_NE(first, nullptr);
  hx_set_reload_pause(4000);
  ASSERT_TRUE(sim_.Control("reload"));
  ASSERT_TRUE(WaitFor([] { return hxshell::Live(hxshell::TheShell().reloadBox) != nullptr; }));
  ASSERT_TRUE(sim_.Control("info 0 marker"));
  HXMessageBox* marker = WaitBox(L"marker", 3000);
  ASSERT_NE(marker, nullptr) << "the notice waited for the reload's pause";
  EXPECT_NE(e2e::Locked([] { return hxshell::Live(hxshell::TheShell().reloadBox); }), nullptr);
  PressOk(marker);
  ASSERT_TRUE(WaitGone(marker));
  EXPECT_TRUE(WaitFor([&] { return hxshell::Live(hxshell::TheShell().menu) != nullptr; }, 10000));
  EXPECT_EQ(e2e::Locked([] { return hxshell::Live(hxshell::TheShell().reloadBox); }), nullptr);
}
