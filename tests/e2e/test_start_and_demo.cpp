// Start decisions (automatic login with the saved favourite), the demo without
// a server, and many login/logout cycles in a row.
#include "e2e/E2EProgram.h"

#include <typeinfo>

#include "model/HXInterface.h"
#include "model/XMLString.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class StartAndDemo : public Session {};

size_t countLines(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

int topLevelWindows() {
  hxshell::WinLock lock;
  int n = 0;
  for (GLWindow* w : GLWindow::GetWindowsArray())
    if (!w->GetParent() && w->GetPendingState() != GLWindow::kDestroyPending) ++n;
  return n;
}

// What a failed cycle left: the top-level windows (their types) and the
// server's last log lines.
std::string stageAndServer(const std::vector<std::string>& lines) {
  std::string out = "windows:";
  {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (!w->GetParent()) out += std::string(" ") + typeid(*w).name();
  }
  out += "\nserver:";
  for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
  return out;
}

}  // namespace

TEST_F(StartAndDemo, SavedFavouriteConnectsByItself) {
  StartSim();
  HXSettings st;
  st.show_welcome = false;
  st.show_login = false;
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  HXLoginEntry e;
  e.name = L"home";
  const std::string a = Address();
  e.local = std::wstring(a.begin(), a.end());
  e.user = L"alice";
  e.psw = L"wonderland";
  e.favorite = e.save_settings = e.save_psw = true;
  ASSERT_TRUE(hx_write_logins(work_ + kLoginFileName, {e}, hxshell::Credentials()));

  hx_open(&raster);
  ASSERT_NE(WaitMenu(), nullptr);  // no input at all
  EXPECT_GE(sim_.WaitForLine("user=alice ready"), 0);
  // The password lives in the credential store, never in the file.
  XMLString file;
  ASSERT_TRUE(file.LoadCrypt(work_ + kLoginFileName));
  EXPECT_EQ(file.GetXMLString().find("wonderland"), std::string::npos);
}

TEST_F(StartAndDemo, DemoWithoutServerThenRealLoginSendsNothingOfTheDemo) {
  StartSim();
  HXSettings st;  // the welcome window
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; }));
  ClickWindow(e2e::Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
  ASSERT_NE(WaitMenu(), nullptr);
  EXPECT_TRUE(vglobe::gdemo);
  HXMENUDESC* root = hxshell::CurrentTree().get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->icon_count, 10);
  EXPECT_EQ(countLines(sim_.Lines(), "accept"), 0u);  // no server contacted

  LogoutFromSettings();
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  FillLogin("alice", "wonderland");
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(vglobe::gdemo);
  // A change the user sends now (the menu's "All off" command icon) goes
  // behind whatever the client had queued: once it is in, so is the rest.
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(ClickIcon(menu, 1));
  ASSERT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=9 value=01", 5000, mark), 0);
  // The demo's parameters (1xx..9xx) never reach the server.
  for (const char* sid : {"sid=101", "sid=603", "sid=801", "sid=903"})
    EXPECT_EQ(countLines(sim_.Lines(), sid), 0u) << sid;
}

TEST_F(StartAndDemo, FiftyLoginLogoutCycles) {
  StartSim();
  hx_open(&raster);
  for (int i = 0; i < 50; ++i) {
    FillLogin("alice", "wonderland");
    ASSERT_NE(WaitMenu(), nullptr) << "cycle " << i << "\n" << stageAndServer(sim_.Lines());
    LogoutFromSettings();
    ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr) << "cycle " << i << "\n"
                                                                   << stageAndServer(sim_.Lines());
    ASSERT_TRUE(WaitFor([] { return !hx_session_busy(); })) << "cycle " << i;
  }
  // Only the login window and its keyboard are left; no binding survives.
  EXPECT_EQ(topLevelWindows(), 2);
  EXPECT_EQ(hxshell::CurrentTree().get(), nullptr);
  EXPECT_EQ(HXData::LiveCount(), 0);
  EXPECT_EQ(countLines(sim_.Lines(), "ready"), 50u);
}
