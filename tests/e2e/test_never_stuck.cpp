// The shell never leaves the user stuck: typing works again once a box over
// the login window closes, a slow keyring never holds the display, a server
// that authenticates and then sends no interface ends in a notice, the
// validation notices come in their order, and an interface that arrives while
// another is shown replaces it.
#include "e2e/E2EProgram.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

#include "app/HXKeyring.h"
#include "model/XMLString.h"

namespace {

using e2e::Locked;
using e2e::Session;
using e2e::WaitFor;

class NeverStuck : public Session {
 protected:
  void TearDown() override {
    hx_set_interface_wait(kInterfaceWaitMs);
    Session::TearDown();
  }
  // Types on the hardware keyboard into whatever field has the focus.
  void Retype(int backspaces, const std::wstring& text) {
    for (int i = 0; i < backspaces; ++i) {
      Ev()->_fireKeyDown(51, nullptr, L"");
      Ev()->_fireKeyUp(51, nullptr, L"");
    }
    Type(text);
  }
  HXEdit* Field(HXLogIn* login, int f) {
    return Locked([&] { return login->GetField(f); });
  }
  std::wstring FieldText(HXLogIn* login, int f) {
    return Locked([&] { return login->GetField(f)->GetText(); });
  }
  // Closes the notices showing these texts, topmost first, and waits until
  // the login window may take the keyboard again.
  void CloseBoxes(std::initializer_list<const wchar_t*> texts) {
    for (const wchar_t* t : texts) {
      HXMessageBox* box = WaitBox(t);
      ASSERT_NE(box, nullptr) << "no box \"" << std::string(t, t + std::wcslen(t)) << "\"";
      ASSERT_TRUE(WaitFor([&] { return TopBox() == box; }));
      PressOk(box);
      ASSERT_TRUE(WaitGone(box));
    }
  }
};

// A credential store that answers only when the test lets it (or after 5 s),
// like a keyring that prompts first.
class SlowStore : public CredentialStore {
 public:
  bool Save(const std::string& a, const std::string& u, const std::string& p) override {
    wait();
    std::lock_guard<std::mutex> l(m_);
    kept_[{a, u}] = p;
    return true;
  }
  bool Lookup(const std::string& a, const std::string& u, std::string& p) override {
    {
      std::lock_guard<std::mutex> l(m_);
      ++asked_;
    }
    wait();
    std::lock_guard<std::mutex> l(m_);
    auto it = kept_.find({a, u});
    if (it == kept_.end()) return false;
    p = it->second;
    return true;
  }
  bool Remove(const std::string& a, const std::string& u) override {
    wait();
    std::lock_guard<std::mutex> l(m_);
    kept_.erase({a, u});
    return true;
  }
  void Put(const std::string& a, const std::string& u, const std::string& p) {
    std::lock_guard<std::mutex> l(m_);
    kept_[{a, u}] = p;
  }
  void Release() {
    std::lock_guard<std::mutex> l(m_);
    open_ = true;
    cv_.notify_all();
  }
  int Asked() {
    std::lock_guard<std::mutex> l(m_);
    return asked_;
  }

 private:
  void wait() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait_for(l, std::chrono::seconds(5), [&] { return open_; });
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  int asked_ = 0;
  std::map<std::pair<std::string, std::string>, std::string> kept_;
};

}  // namespace

TEST_F(NeverStuck, TypingAfterAFailedLoginNeedsNoClick) {
  StartSim();
  hx_open(&raster);
  FillLogin("alice", "wrong");
  // The server's reason, in one box.
  CloseBoxes({L"Authentication failed!"});
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->GetEnabled() && Field(login, HXLogIn::kPassword)->GetFocus(); }))
      << "the password field, which had the focus, did not get it back";
  Retype(5, L"wonderland");
  EXPECT_EQ(FieldText(login, HXLogIn::kPassword), L"wonderland");
  Return();
  EXPECT_NE(WaitMenu(), nullptr);
}

TEST_F(NeverStuck, TypingAfterAServerNoticeOverTheLoginWindow) {
  StartSim();
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->IsReady() && Field(login, HXLogIn::kName)->GetFocus(); }));
  // A notice as the session's receive thread raises it, with the euro sign.
  OnServerInfo(&hxshell::TheShell().net, L"Tariff 0,25 \u20AC/kWh from 22:00", obrin::obrESeverity(0));
  HXMessageBox* box = WaitBox(L"Tariff 0,25 \u20AC/kWh from 22:00");
  ASSERT_NE(box, nullptr);
  // The box (its OK button) has the keyboard now.
  ASSERT_TRUE(WaitFor([&] { return box->IsCreated() && !Field(login, HXLogIn::kName)->GetFocus(); }));
  // The frame shows the whole box: its text laid out and its OK button made.
  ASSERT_TRUE(WaitFor([&] { return OkReady(box) && !box->GetLines().empty(); }));
  EXPECT_TRUE(golden::MatchesGolden("app", "e2e_notice_euro", e2e::Display::Get().NextFrame(), 12));
  Type(L"x");  // the box has the keyboard: nothing reaches the fields
  EXPECT_EQ(FieldText(login, HXLogIn::kName), L"");
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  // No click: the keys go to the field that had the focus.
  ASSERT_TRUE(WaitFor([&] { return Field(login, HXLogIn::kName)->GetFocus(); }));
  Type(L"home");
  Ev()->_fireKeyDown(48, nullptr, L"\t");  // Tab to the address
  const std::string a = Address();
  Type(std::wstring(a.begin(), a.end()));
  Ev()->_fireKeyDown(48, nullptr, L"\t");
  Type(L"alice");
  Ev()->_fireKeyDown(48, nullptr, L"\t");
  Type(L"wonderland");
  EXPECT_EQ(FieldText(login, HXLogIn::kName), L"home");
  Return();
  EXPECT_NE(WaitMenu(), nullptr);
}

TEST_F(NeverStuck, SlowKeyringNeitherFreezesTheWindowNorLosesTheLogin) {
  StartSim();
  auto owned = std::make_unique<SlowStore>();
  SlowStore* store = owned.get();
  const std::string a = Address();
  store->Put(a, "alice", "wonderland");
  hxshell::SetCredentials(std::move(owned));
  HXLoginEntry e;
  e.name = L"home";
  e.local = std::wstring(a.begin(), a.end());
  e.user = L"alice";
  e.save_settings = e.save_psw = true;
  ASSERT_TRUE(hx_write_logins(work_ + kLoginFileName, {e}, nullptr));

  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  // The list is shown at once, while the keyring has not answered.
  ASSERT_TRUE(WaitFor([&] { return login->IsReady(); }));
  ASSERT_TRUE(WaitFor([&] { return store->Asked() == 1; }));
  EXPECT_EQ(FieldText(login, HXLogIn::kName), L"home");
  EXPECT_EQ(FieldText(login, HXLogIn::kPassword), L"");
  // The display thread is not held by the pending look-up: work posted to it
  // and its timers still run.
  std::atomic<bool> posted{false}, timer{false};
  GLWindow::gWinMng.Post([&] { posted = true; });
  GLWindow::gWinMng.After(20, [&] { timer = true; });
  EXPECT_TRUE(WaitFor([&] { return posted.load() && timer.load(); }, 3000))
      << "the display thread did not run posted work while the keyring was asked";
  // And shutting down would not wait for it.
  EXPECT_EQ(FieldText(login, HXLogIn::kPassword), L"");
  store->Release();
  ASSERT_TRUE(WaitFor([&] { return FieldText(login, HXLogIn::kPassword) == L"wonderland"; }));
  Return();
  EXPECT_NE(WaitMenu(), nullptr);
  EXPECT_GE(sim_.WaitForLine("user=alice ready"), 0);
}

TEST_F(NeverStuck, PendingKeyringCallDoesNotHoldShutdown) {
  auto owned = std::make_unique<SlowStore>();
  SlowStore* store = owned.get();
  hxshell::SetCredentials(std::move(owned));
  std::string psw;
  hxkeyring::Run([&psw](CredentialStore& s) { s.Lookup("host", "u", psw); });
  ASSERT_TRUE(WaitFor([&] { return store->Asked() == 1; }));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(hxkeyring::Abandon(50));  // left behind, not waited for
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
  store->Release();  // the thread left behind ends on its own
  // A new job gets a new thread and runs.
  bool ran = false;
  hxkeyring::Run([&ran](CredentialStore&) { ran = true; });
  EXPECT_TRUE(hxkeyring::Drain(5000));
  EXPECT_TRUE(ran);
}

TEST_F(NeverStuck, AuthenticatedButNoInterfaceEndsInANoticeThenLogin) {
  StartSim();
  ASSERT_TRUE(sim_.Control("interface off"));
  hx_set_interface_wait(1500);
  hx_open(&raster);
  FillLogin("alice", "wonderland");
  EXPECT_GE(sim_.WaitForLine("interface withheld", 8000), 0);
  HXMessageBox* box = WaitBox(L"Interface data uknown error", 8000);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(hxshell::Live(hxshell::TheShell().msg), nullptr);  // no progress box left
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->GetEnabled() && !hx_session_busy(); }));
  ASSERT_TRUE(sim_.Control("interface on"));
  FillLogin("alice", "wonderland");
  EXPECT_NE(WaitMenu(), nullptr);
}

TEST_F(NeverStuck, ValidationNoticesInTheirOrder) {
  hx_open(&raster);
  struct Case {
    const char* address;
    const char* user;
    const char* psw;
    const wchar_t* notice;
  } cases[] = {
      {"", "", "", L"insert a correct connection address"},
      {"", "alice", "wonderland", L"insert a correct connection address"},
      {"127.0.0.1:1", "", "", L"insert a correct user name"},
      {"127.0.0.1:1", "", "wonderland", L"insert a correct user name"},
      {"127.0.0.1:1", "alice", "", L"insert a correct password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + "/" + c.user + "/" + c.psw);
    HXLogIn* login = WaitLive(hxshell::TheShell().login);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(WaitFor([&] { return login->IsReady() && login->GetEnabled(); }));
    const std::pair<int, std::string> fields[] = {
        {HXLogIn::kAddress, c.address}, {HXLogIn::kUser, c.user}, {HXLogIn::kPassword, c.psw}};
    for (const auto& f : fields) {
      ClickWindow(Field(login, f.first));
      Retype(static_cast<int>(FieldText(login, f.first).size()), std::wstring(f.second.begin(), f.second.end()));
    }
    Return();
    HXMessageBox* box = WaitBox(c.notice);
    ASSERT_NE(box, nullptr);
    // Notices are made by the display thread from the work the Return
    // handed it: once it has run all of that, any second one would be up.
    ASSERT_TRUE(e2e::DisplayCaughtUp());
    EXPECT_EQ(TopBox(), box);  // one notice only
    EXPECT_FALSE(hx_session_busy());
    PressOk(box);
    ASSERT_TRUE(WaitGone(box));
  }
}

TEST_F(NeverStuck, AnAddressThatOnlyLooksLikeTheDemoIsAHost) {
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->IsReady() && Field(login, HXLogIn::kName)->GetFocus(); }));
  const std::pair<int, std::wstring> fields[] = {
      {HXLogIn::kAddress, L"Demo"}, {HXLogIn::kUser, L"demouser"}, {HXLogIn::kPassword, L"trialpw"}};
  for (const auto& f : fields) {
    ClickWindow(Field(login, f.first));
    Type(f.second);
  }
  Return();
  EXPECT_NE(WaitBoxStarting(L"Connection failed\n", 20000), nullptr);
  EXPECT_FALSE(vglobe::gdemo);
  EXPECT_EQ(hxshell::Live(hxshell::TheShell().menu), nullptr);
  EXPECT_EQ(hxshell::CurrentTree(), nullptr);
}

TEST_F(NeverStuck, NoSavedLoginsWhenLoginIsSkippedSaysSo) {
  HXSettings st;
  st.show_welcome = false;
  st.show_login = false;
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  hx_open(&raster);
  HXMessageBox* box = WaitBox(L"Connection settings not saved");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Locked([&] { return box->GetTitle(); }), L"Connection");
  EXPECT_NE(WaitLive(hxshell::TheShell().login), nullptr);  // under the notice
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(WaitFor([&] { return Field(login, HXLogIn::kName)->GetFocus(); }));
}

TEST_F(NeverStuck, AnInterfaceArrivingWhileOneIsShownReplacesIt) {
  StartSim();
  HXMenu* first = OpenAndLogIn();
  ASSERT_NE(first, nullptr);
  hxshell::TreeRef old = hxshell::CurrentTree();
  ASSERT_NE(old, nullptr);
  const int freed = hxshell::FreedTreeCount();
  // As the receive thread hands over a block it was waiting for.
  XMLString xml;
  ASSERT_TRUE(xml.Load(std::string(vglobe::gdata) + "demo.xml"));
  hx_interface_requested(true);
  OnInterfaceData(&hxshell::TheShell().net, obrin::eDataInterface, reinterpret_cast<const unsigned char*>(xml.c_str()),
                  xml.GetXMLString().size());
  ASSERT_TRUE(WaitFor(
      [&] {
        HXMenu* m = hxshell::Live(hxshell::TheShell().menu);
        return m && m != first && hxshell::CurrentTree() != old;
      },
      10000));
  EXPECT_TRUE(WaitGone(first));
  // The old tree goes with the last of its windows.
  old.reset();
  EXPECT_TRUE(WaitFor([&] { return hxshell::FreedTreeCount() > freed; }));
}

TEST_F(NeverStuck, FifosInPlaceOfTheOwnFilesStartWithDefaults) {
  ::remove((work_ + kSettingsFileName).c_str());
  ASSERT_EQ(::mkfifo((work_ + kSettingsFileName).c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((work_ + kLoginFileName).c_str(), 0700), 0);
  hx_open(&raster);  // the defaults: the welcome window
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kStart) != nullptr; }));
  ClickWindow(Locked([&] { return wlc->GetButton(HXWWelcome::kStart); }));
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->IsReady(); }));
  EXPECT_EQ(FieldText(login, HXLogIn::kName), L"");
}
