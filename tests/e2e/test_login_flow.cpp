// First start, login through the on-screen keyboard, the menu, a switch that
// reaches the server, the settings window with both versions, wrong password.
#include "e2e/E2EProgram.h"

namespace {

using e2e::Program;
using e2e::WaitFor;

class LoginFlow : public Program {};

}  // namespace

TEST_F(LoginFlow, FirstStartWelcomeLoginMenuSwitchAndSettings) {
  StartSim();
  hx_open(&raster);  // no settings file: the welcome window
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kStart) != nullptr; }));
  EXPECT_TRUE(golden::MatchesGolden("app", "e2e_welcome", e2e::Display::Get().NextFrame(), 12));
  ClickWindow(e2e::Locked([&] { return wlc->GetButton(HXWWelcome::kStart); }));

  LogInThroughKeyboard("alice", "wonderland");
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_GE(sim_.WaitForLine("session client=1 user=alice ready"), 0);
  EXPECT_EQ(hxshell::Live(hxshell::TheShell().login), nullptr);
  EXPECT_EQ(hxshell::Live(hxshell::TheShell().keyboard), nullptr);

  // Settings: the client's version and the server's.
  ClickWhenReached(hxshell::TheShell().settingsButton, BiInt(20, 20));
  HXWSettings* settings = WaitLive(hxshell::TheShell().settings);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(WaitFor([] { return VersionText() == L"v" OXA_VERSION L" - sim 9.1"; })) << VersionText();
  EXPECT_FALSE(e2e::Locked([&] { return menu->GetEnabled(); }));  // the menu waits while settings are open
  ASSERT_TRUE(WaitFor([&] { return settings->GetButton(HXWSettings::kCancel) != nullptr; }));
  ClickWindow(e2e::Locked([&] { return settings->GetButton(HXWSettings::kCancel); }));
  ASSERT_TRUE(WaitFor([&] { return hxshell::TheShell().settings.load() == nullptr && menu->GetEnabled(); }));

  // The Lights icon opens its window; its first switch goes to the server.
  const size_t mark = sim_.LineCount();
  const GLRect wr = OpenLightsWindow(menu);
  ASSERT_GE(wr.left, 0);
  const BiInt sw = FirstSwitch(wr);
  Click(sw.x, sw.y);
  EXPECT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=5 value=01", 5000, mark), 0);
}

TEST_F(LoginFlow, WrongPasswordShowsOneBoxWithTheReasonAndLoginIsUsableAgain) {
  StartSim();
  std::remove((work_ + "settings.xml").c_str());  // no settings file: defaults, welcome shown
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kStart) != nullptr; }));
  ClickWindow(e2e::Locked([&] { return wlc->GetButton(HXWWelcome::kStart); }));
  LogInThroughKeyboard("alice", "wrong");
  HXMessageBox* reason = WaitBox(L"Authentication failed!");
  ASSERT_NE(reason, nullptr);
  // One box for one refusal: nothing else over or under it.
  ASSERT_TRUE(WaitFor([&] { return hxshell::Live(hxshell::TheShell().msg) == nullptr && TopBox() == reason; }));
  ASSERT_TRUE(hxshell::JoinWorkers(10000));
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(FindBoxStarting(L"Connection failed"), nullptr);
  PressOk(reason);
  ASSERT_TRUE(WaitFor([&] { return TopBox() == nullptr; }));
  ASSERT_TRUE(WaitGone(reason));
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(WaitFor([&] { return login->GetEnabled(); }));
  EXPECT_FALSE(hx_session_busy());
  // Corrected password: the same window logs in.
  ClickWindow(e2e::Locked([&] { return login->GetField(HXLogIn::kPassword); }));
  for (int i = 0; i < 5; ++i) PressKeyCell(7, 3);  // back
  TypeOnKeyboard(L"wonderland");
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kPassword)->GetText(); }), L"wonderland");
  Enter();
  EXPECT_NE(WaitMenu(), nullptr);
}
