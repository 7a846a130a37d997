// The shell reconnects by itself when the link drops: the server goes away and
// comes back on the same port, changes its description, refuses the stored
// password, or announces its shutdown; the bar's "Login" is the way out.
#include "e2e/E2EProgram.h"

#include <fstream>
#include <tuple>

#include "app/HXReconnect.h"
#include "app/HXReconnectBar.h"
#include "gl/VFont.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"

namespace {

using e2e::Session;

// The mean brightness (0..255) of the rows from y0 to y1 of a frame.
double brightness(const FrameImage& f, int y0, int y1) {
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1 && y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint8_t* p = f.At(x, y);
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  return n ? sum / static_cast<double>(n) : 0.0;
}
using e2e::WaitFor;

class Reconnect : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    hx_set_reconnect_base_ms(50);  // 50 ms, 100 ms ... 1.5 s
  }
  void TearDown() override {
    Session::TearDown();
    again_.Stop();
    hx_set_reconnect_base_ms(1000);
  }
  // oxa-sim again on the port the first one had.
  void Restart(const std::string& interfaceFile = OXA_E2E_DIR "/home.xml",
               const std::string& users = OXA_E2E_DIR "/users.txt") {
    std::string error;
    OxaSimProcess::Files f(users, interfaceFile, "",
                           {"--server-version", "sim 9.1", "--heartbeat-ms", "1000", "--port", std::to_string(port_)});
    ASSERT_TRUE(again_.Start(f, &error)) << error;
  }
  // Logs in, opens the Lights window and takes the server away.
  void LoseTheServer() {
    HXMenu* menu = OpenAndLogIn();
    ASSERT_NE(menu, nullptr);
    lights_ = OpenLightsWindow(menu);
    ASSERT_GE(lights_.left, 0);
    win_ = e2e::Locked([] { return HXMenu::gWin; });
    port_ = sim_.Port();
    shown_ = e2e::Display::Get().NextFrame();
    sim_.Stop();
    ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr && hx_reconnect_bar()->GetCreated(); }))
        << "no reconnect bar";
  }
  // Waits until `done` holds, noting whether a login window showed meanwhile.
  bool WaitNoLogin(const std::function<bool()>& done, int ms) {
    return WaitFor(
        [&] {
          if (hxshell::Live(hxshell::TheShell().login)) sawLogin_ = true;
          return done();
        },
        ms);
  }

  OxaSimProcess again_;
  uint16_t port_ = 0;
  GLRect lights_{-1, -1, -1, -1};
  HXWindow* win_ = nullptr;
  bool sawLogin_ = false;
  FrameImage shown_;  // the stage just before the server went
};

}  // namespace

TEST_F(Reconnect, ARestartedServerIsReachedWithoutATouchAndTheWindowStays) {
  StartSim();
  LoseTheServer();
  const BiInt sw = FirstSwitch(lights_);
  // The interface stays in sight, dimmed and inert under the bar.
  EXPECT_EQ(e2e::Locked([] { return hx_reconnect_bar()->GetFirstLine(); }),
            L"Connection lost \u2014 reconnecting\u2026");
  // Every character of it is one the stage's fonts draw.
  VFont probe;
  ASSERT_TRUE(probe.Load((std::string(vglobe::gdata) + HXDEF::hxfont).c_str(), 20, 0));
  for (const wchar_t c : e2e::Locked([] { return hx_reconnect_bar()->GetFirstLine(); }))
    EXPECT_TRUE(probe.Primary()->Has(static_cast<uint32_t>(c))) << "not in the skin's font: " << unsigned(c);
  EXPECT_FALSE(e2e::Locked([&] { return e2e::Reaches(win_, sw); })) << "a press reaches the interface under the bar";
  // Below the bar the interface is still there, dimmed.
  const FrameImage dim = e2e::Display::Get().NextFrame();
  ASSERT_FALSE(dim.Empty());
  const int below = HXReconnectBar::BarHeight() + 10;
  const double before = brightness(shown_, below, 480), under = brightness(dim, below, 480);
  EXPECT_LT(under, before * 0.7) << "not dimmed";
  EXPECT_GT(under, before * 0.2) << "not in sight any more";
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kReconnecting);
  // Tries fail meanwhile (the port refuses), and the bar counts down to the next.
  EXPECT_TRUE(WaitNoLogin(
      [] {
        HXReconnectBar* bar = hx_reconnect_bar();
        return bar && bar->GetSecondLine().rfind(L"next try in ", 0) == 0;
      },
      5000));

  Restart();
  ASSERT_GE(again_.WaitForLine("ready", 20000), 0) << "the client never logged in again";
  ASSERT_TRUE(WaitNoLogin([&] { return hx_reconnect_bar() == nullptr && e2e::Reaches(win_, sw); }, 20000))
      << "the window never took presses again";
  EXPECT_FALSE(sawLogin_) << "the login window showed";
  EXPECT_EQ(e2e::Locked([] { return HXMenu::gWin; }), win_) << "the open window did not stay";
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kSession);
  // Every binding asked for its value again, the switch's among them.
  EXPECT_GE(again_.WaitForLine("get-parameter sid=5", 5000), 0);
  const size_t mark = again_.LineCount();
  Click(sw.x, sw.y);
  EXPECT_GE(again_.WaitForLine("cmd=8 parameter-change sid=5 value=01", 5000, mark), 0)
      << "the press did not reach the new server";
}

TEST_F(Reconnect, AnotherDescriptionIsBuiltAnew) {
  StartSim();
  LoseTheServer();
  HXMenu* old = e2e::Locked([] { return hxshell::Live(hxshell::TheShell().menu); });
  Restart(OXA_E2E_DIR "/bell.xml");
  ASSERT_GE(again_.WaitForLine("ready", 20000), 0);
  ASSERT_TRUE(WaitGone(old, 20000)) << "the old interface stayed";
  ASSERT_TRUE(WaitNoLogin(
      [] { return hx_reconnect_bar() == nullptr && hxshell::Live(hxshell::TheShell().menu) != nullptr; }, 20000));
  EXPECT_FALSE(sawLogin_);
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kSession);
}

// The server comes back with another description. The window the user had
// open comes back with it, found by its id wherever its icon went (a room and
// a row were added before and in it); the login window never shows.
TEST_F(Reconnect, AChangedDescriptionReopensTheWindowThatWasOpen) {
  StartSim();
  LoseTheServer();
  HXMenu* old = e2e::Locked([] { return hxshell::Live(hxshell::TheShell().menu); });
  Restart(OXA_E2E_DIR "/home_more.xml");
  ASSERT_GE(again_.WaitForLine("ready", 20000), 0);
  ASSERT_TRUE(WaitGone(old, 20000)) << "the old interface stayed";
  HXMenu* menu = nullptr;
  ASSERT_TRUE(WaitNoLogin(
      [&] {
        menu = hxshell::Live(hxshell::TheShell().menu);
        return hx_reconnect_bar() == nullptr && menu && e2e::WindowIn(menu);
      },
      20000))
      << "no window came in";
  EXPECT_FALSE(sawLogin_) << "the login window showed";
  const auto [iid, rows, icon] = e2e::Locked([&] {
    const HXWINDOWDESC* d = HXMenu::gWin->GetDesc();
    return std::make_tuple(d ? d->iid : -1, d ? d->element_count : -1, menu->CurrentIconIndex());
  });
  EXPECT_EQ(iid, 100) << "another window opened";
  EXPECT_EQ(rows, 3) << "the window is not the new description's";
  EXPECT_EQ(icon, 1) << "the Lights icon is not the current one";
  // The window takes presses again, and they reach the new server.
  const GLRect r = e2e::Locked([] { return HXMenu::gWin->GetScreenRect(); });
  const size_t mark = again_.LineCount();
  const BiInt sw = FirstSwitch(r);
  Click(sw.x, sw.y);
  EXPECT_GE(again_.WaitForLine("cmd=8 parameter-change sid=5 value=01", 5000, mark), 0);
}

// Without that window in the new description, the new interface starts at its
// plain main menu.
TEST_F(Reconnect, AChangedDescriptionWithoutTheWindowStartsAtTheMainMenu) {
  StartSim();
  LoseTheServer();
  HXMenu* old = e2e::Locked([] { return hxshell::Live(hxshell::TheShell().menu); });
  Restart(OXA_E2E_DIR "/home_less.xml");
  ASSERT_GE(again_.WaitForLine("ready", 20000), 0);
  ASSERT_TRUE(WaitGone(old, 20000)) << "the old interface stayed";
  HXMenu* menu = nullptr;
  ASSERT_TRUE(WaitNoLogin(
      [&] {
        menu = hxshell::Live(hxshell::TheShell().menu);
        return hx_reconnect_bar() == nullptr && menu && menu->GetCreated() && menu->GetIconCount() == 2;
      },
      20000));
  // A window the menu opened would be on its way by now.
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_FALSE(sawLogin_);
  EXPECT_EQ(e2e::Locked([] { return HXMenu::gWin; }), nullptr);
  EXPECT_EQ(e2e::Locked([&] { return menu->CurrentIconIndex(); }), -1);
  EXPECT_TRUE(e2e::Locked([&] { return menu->TitlesShown() && menu->GetRect().left != 0; })) << "not the plain menu";
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kSession);
}

TEST_F(Reconnect, ARefusedPasswordStopsTryingAndShowsTheReasonOverTheLogin) {
  StartSim();
  LoseTheServer();
  const std::string users = work_ + "users.txt";
  std::ofstream(users) << "alice changed-it\n";
  Restart(OXA_E2E_DIR "/home.xml", users);
  HXMessageBox* box = WaitBox(L"Authentication failed!", 20000);
  ASSERT_NE(box, nullptr);
  HXLogIn* login = WaitLive(hxshell::TheShell().login, 10000);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(hx_reconnect_bar(), nullptr);
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kLogin);
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  EXPECT_TRUE(WaitFor([&] { return login->GetEnabled() && login->GetField(HXLogIn::kPassword)->GetFocus(); }))
      << "the password field did not get the keyboard";
  // No try after the refusal: the server saw one refused login and no other.
  ASSERT_TRUE(hxshell::JoinWorkers(10000));
  const size_t mark = again_.LineCount();
  ASSERT_TRUE(again_.Control("clients"));
  ASSERT_GE(again_.WaitForLine("control clients", 5000, mark), 0);
  size_t refused = 0;
  for (const std::string& l : again_.Lines())
    if (l.find("authentication failed") != std::string::npos) ++refused;
  EXPECT_EQ(refused, 1u);
}

TEST_F(Reconnect, AfterTheServersShutdownNoticeTheBarTakesThePlaceOfTheBox) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(sim_.Control("shutdown"));
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr; }));
  EXPECT_EQ(e2e::Locked([] { return hx_reconnect_bar()->GetFirstLine(); }),
            L"Server shut down \u2014 reconnecting\u2026");
  EXPECT_EQ(FindBox(L"Server shutdown"), nullptr);
  // This server stays up after its notice: the client is back in.
  ASSERT_GE(sim_.WaitForLine("ready", 20000, mark), 0);
  EXPECT_TRUE(WaitNoLogin([] { return hx_reconnect_bar() == nullptr; }, 20000));
  EXPECT_FALSE(sawLogin_);
}

TEST_F(Reconnect, LoginOnTheBarGoesToTheLoginWindowAndStopsTrying) {
  StartSim();
  LoseTheServer();
  HXButton* button = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    HXReconnectBar* bar = hx_reconnect_bar();
    button = bar ? bar->GetLoginButton() : nullptr;
    return button && button->GetCreated();
  }));
  ClickWindow(button);
  HXLogIn* login = WaitLive(hxshell::TheShell().login, 10000);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(WaitFor([] { return hxshell::TheShell().GetState() == hxshell::State::kLogin; }));
  EXPECT_EQ(hx_reconnect_bar(), nullptr);
  EXPECT_EQ(hxshell::CurrentTree(), nullptr);
  // A server that comes back now is not logged in to by itself.
  Restart();
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  ASSERT_TRUE(hxshell::JoinWorkers(10000));
  EXPECT_LT(again_.WaitForLine("login ", 1500), 0);
}
