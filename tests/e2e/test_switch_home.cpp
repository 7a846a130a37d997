// Switching homes from the settings window: the saved logins are offered on
// a page of their own, and choosing another one logs out and logs in to that
// home at once, without the login window.
#include "e2e/E2EProgram.h"

#include "app/HXNotices.h"
#include "app/HXWSettingsPage.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

// Two simulated servers run side by side: the fixture's own sim_ is the home "flat" and other_ is
// "lake house". A "ready" line in the log of other_ therefore proves which home the client
// reached.
class SwitchHome : public Session {
 protected:
  void TearDown() override {
    // The base fixture is taken down first, so the second server still runs while that happens.
    Session::TearDown();
    other_.Stop();
  }
  // The other home's password is typed each time when `otherKeepsPassword`
  // is false: the keyring has none for it.
  void SaveTwoHomes(bool otherKeepsPassword = true) {
    std::string error;
    OxaSimProcess::Files f(OXA_E2E_DIR "/users.txt", OXA_E2E_DIR "/home_more.xml", "",
                           {"--server-version", "sim 9.1", "--heartbeat-ms", "1000"});
    ASSERT_TRUE(other_.Start(f, &error)) << error;
    const std::string here = Address(), there = "127.0.0.1:" + std::to_string(other_.Port());
    std::vector<HXLoginEntry> entries(2);
    entries[0].name = L"flat";
    entries[0].local = std::wstring(here.begin(), here.end());
    entries[1].name = L"lake house";
    entries[1].local = std::wstring(there.begin(), there.end());
    for (HXLoginEntry& e : entries) {
      e.user = L"alice";
      e.psw = L"wonderland";
      e.save_settings = e.save_psw = true;
    }
    // This must follow the loop, which gives both entries the password. save_psw stays true, so
    // the entry still asks for its password to be kept although there is none.
    if (!otherKeepsPassword) entries[1].psw.clear();
    ASSERT_TRUE(hx_write_logins(work_ + kLoginFileName, entries, hxshell::Credentials()));
  }
  OxaSimProcess other_;
};

// Finds the row by its current value, one of the two saved names, and returns null if no page has
// such a row. It walks live windows, so both tests call it inside e2e::Locked.
HXSettingsChoice* homesChoice(HXWSettings* s) {
  for (int p = 0; p < s->GetPageCount(); ++p)
    for (GLWindow* w : s->GetPageRows(p))
      if (auto* c = dynamic_cast<HXSettingsChoice*>(w)) {
        if (c->GetValue() == L"flat" || c->GetValue() == L"lake house") return c;
      }
  return nullptr;
}

}  // namespace

TEST_F(SwitchHome, ChoosingAnotherSavedLoginGoesThereAtOnce) {
  StartSim();
  SaveTwoHomes();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXWSettings* s = OpenSettingsWindow();
  ASSERT_NE(s, nullptr);
  HXSettingsChoice* choice = e2e::Locked([&] { return homesChoice(s); });
  ASSERT_NE(choice, nullptr) << "no page of saved homes";
  EXPECT_EQ(e2e::Locked([&] { return choice->GetValue(); }), L"flat");  // the home of this session
  // Turns pages until the one holding the choice is shown: if the row is on page 2, the arrow is
  // clicked until GetPage() returns 2. Each lookup is a Locked call of its own, finished before
  // ClickWindow runs.
  while (e2e::Locked([&] { return s->GetPage(); }) != e2e::Locked([&] {
           for (int p = 0; p < s->GetPageCount(); ++p)
             for (GLWindow* w : s->GetPageRows(p))
               if (w == choice) return p;
           return -1;
         }))
    ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  ClickWindow(e2e::Locked([&] { return choice->GetUp(); }));
  ASSERT_EQ(e2e::Locked([&] { return choice->GetValue(); }), L"lake house");
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kSave); }));

  bool sawLogin = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        // Noted at each poll and never reset, so a login window that came and went during the
        // switch still counts after the menu is up.
        if (hxshell::Live(hxshell::TheShell().login)) sawLogin = true;
        // With a timeout of 0 the log is only looked at, and WaitFor does the waiting. Both sides
        // must agree: the server has the user ready and the client has its menu.
        return other_.WaitForLine("user=alice ready", 0) >= 0 && hxshell::Live(hxshell::TheShell().menu) != nullptr;
      },
      20000))
      << "never logged in to the other home";
  EXPECT_FALSE(sawLogin) << "the login window showed";
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kSession);
  EXPECT_EQ(hxshell::TheShell().address, "127.0.0.1:" + std::to_string(other_.Port()));
}

TEST_F(SwitchHome, AHomeWithoutASavedPasswordOpensItsLoginToTypeIt) {
  StartSim();
  SaveTwoHomes(false);
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXWSettings* s = OpenSettingsWindow();
  ASSERT_NE(s, nullptr);
  HXSettingsChoice* choice = e2e::Locked([&] { return homesChoice(s); });
  ASSERT_NE(choice, nullptr) << "no page of saved homes";
  // The page is looked up once, before any click, and -1 would mean that no page holds the row.
  const int page = e2e::Locked([&] {
    for (int p = 0; p < s->GetPageCount(); ++p)
      for (GLWindow* w : s->GetPageRows(p))
        if (w == choice) return p;
    return -1;
  });
  while (e2e::Locked([&] { return s->GetPage(); }) != page) ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  ClickWindow(e2e::Locked([&] { return choice->GetUp(); }));
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kSave); }));

  // The session ends; the login window opens on the other home, and a notice
  // says why.
  HXMessageBox* box = nullptr;
  HXLogIn* login = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    // One lock covers all three reads, so the notice and the ready login window are seen at the
    // same moment.
    hxshell::WinLock lock;
    box = hxnotices::Box();
    login = hxshell::Live(hxshell::TheShell().login);
    return box && login && login->IsReady();
  })) << "no login window with a notice";
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kLogin);
  const std::string there = "127.0.0.1:" + std::to_string(other_.Port());
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kName)->GetText(); }), L"lake house");
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kAddress)->GetText(); }),
            std::wstring(there.begin(), there.end()));
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kUser)->GetText(); }), L"alice");
  // The other fields are filled from the saved entry; this one is empty because
  // SaveTwoHomes(false) cleared its password.
  EXPECT_EQ(e2e::Locked([&] { return login->GetField(HXLogIn::kPassword)->GetText(); }), L"");
  EXPECT_NE(e2e::Locked([&] { return box->GetMsgText(); }).find(L"no password"), std::wstring::npos);

  // OK: the password is typed at once, and Return logs in to the other home.
  PressOk(box);
  // Typing has to wait for this: the keys are meant for the password field, which must have the
  // focus once the notice is gone.
  ASSERT_TRUE(WaitFor([&] {
    hxshell::WinLock lock;
    return !hxnotices::Box() && GLWindow::gWinMng.GetFocus() == login->GetField(HXLogIn::kPassword);
  })) << "the password field has not the focus";
  Type(L"wonderland");
  Return();
  ASSERT_TRUE(WaitFor(
      [&] { return other_.WaitForLine("user=alice ready", 0) >= 0 && hxshell::Live(hxshell::TheShell().menu); }, 20000))
      << "never logged in to the other home";
  EXPECT_EQ(hxshell::TheShell().address, there);
}
