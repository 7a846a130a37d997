// The idle steps from the settings window and what they do on a panel left
// alone, logged in to oxa-sim: the times chosen on their own page are saved
// to settings.xml and used at once; the panel goes back to its main menu
// after its home time; a watched parameter (a doorbell) wakes it; kiosk mode
// and a new PIN are set from the kiosk page with the PIN form's keyboard.
#include <fstream>

#include "app/CommandLine.h"
#include "app/HXIOWorker.h"
#include "app/HXIdleHome.h"
#include "app/HXIdleOptions.h"
#include "app/HXIdlePage.h"
#include "app/HXIdleRunner.h"
#include "app/HXKioskLock.h"
#include "app/HXKioskPage.h"
#include "app/HXKioskPin.h"
#include "app/HXNotices.h"
#include "app/HXWSettingsPage.h"
#include "e2e/BacklightFolder.h"
#include "e2e/E2EProgram.h"
#include "elements/HXEdit.h"
#include "elements/HXMessageBox.h"
#include "elements/HXPswForm.h"
#include "elements/HXPswWindow.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

using e2e::ReadBacklightValue;

class IdleFromSettings : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    if (HasFatalFailure()) return;
    device_ = e2e::MakeBacklightDevice(work_);
    ASSERT_TRUE(std::filesystem::exists(device_ + "brightness"));
    hx_idle_install_pages();
  }
  void TearDown() override {
    runOnDisplay([] {
      hx_idle_stop();
      hx_idle_watch({});
      hx_kiosk_page_cancel();
      hx_kiosk_lock_disable();
    });
    hx_settings_clear_pages();
    Session::TearDown();
  }
  void runOnDisplay(std::function<void()> job) { EXPECT_TRUE(e2e::RunOnDisplay(std::move(job))); }
  void StartIdle(const HXIdleTimes& t) {
    const std::string folder = work_ + "backlight";
    runOnDisplay([t, folder, this] {
      hx_idle_set_home_action(&hx_idle_go_home);
      hx_idle_start(t, folder, Ev());
    });
  }
  bool WaitStep(HXIdleStep s, int ms = 10000) {
    return WaitFor([&] { return hx_idle_current() == s; }, ms);
  }
  int Brightness() {
    EXPECT_TRUE(hxio::Drain(5000));
    return ReadBacklightValue(device_ + "brightness");
  }
  HXSettings FileNow() {
    EXPECT_TRUE(hxio::Drain(5000));
    HXSettings st;
    EXPECT_TRUE(hx_read_settings(work_ + kSettingsFileName, st));
    return st;
  }
  // The settings window turned to the added page named `name`; its rows.
  std::vector<GLWindow*> OpenPage(const wchar_t* name, HXWSettings** out) {
    HXWSettings* s = OpenSettingsWindow();
    *out = s;
    if (!s) return {};
    EXPECT_TRUE(WaitFor([&] { return s->GetPageArrow() && s->GetPageArrow()->GetCreated(); }));
    // The window's own two pages come first, then the idle page, the
    // night's and kiosk.
    const std::wstring n = name;
    const int page = n == L"idle" ? 2 : n == L"night" ? 3 : 4;
    while (e2e::Locked([&] { return s->GetPage(); }) != page)
      ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
    std::vector<GLWindow*> rows = e2e::Locked([&] { return s->GetPageRows(page); });
    EXPECT_TRUE(WaitFor([&] {
      for (GLWindow* r : rows)
        if (!r->GetCreated()) return false;
      return true;
    }));
    return rows;
  }
  void Leave(HXWSettings* s, int button) {
    ClickWindow(e2e::Locked([&] { return s->GetButton(button); }));
    ASSERT_TRUE(WaitGone(s));
  }
  static std::wstring Value(GLWindow* row) {
    return e2e::Locked([&] { return static_cast<HXSettingsChoice*>(row)->GetValue(); });
  }
  void Up(GLWindow* row) {
    ClickWindow(e2e::Locked([&] { return static_cast<HXSettingsChoice*>(row)->GetUp(); }));
  }
  std::string device_;
};

}  // namespace

// The idle page shows the times settings.xml holds; one chosen and saved is
// written there and used by the idle steps at once (the panel dims after
// it); a value the list does not offer is shown and kept; reopened (as at
// the next start) the page shows what was saved, and the times the program
// starts with are the saved ones.
TEST_F(IdleFromSettings, TimesChosenOnTheirPageAreSavedAndUsedAtOnce) {
  {
    HXSettings st;
    st.show_welcome = false;
    hx_settings_set_element(st, "idle_screen_off_after", "7");  // not a choice the page offers
    ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  }
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  StartIdle(hx_idle_times(HXCommandLine{}, FileNow()));

  HXWSettings* s = nullptr;
  std::vector<GLWindow*> rows = OpenPage(L"idle", &s);
  ASSERT_EQ(rows.size(), size_t(5));
  EXPECT_EQ(Value(rows[0]), L"never");
  EXPECT_EQ(Value(rows[2]), L"7 s") << "a hand-written time is shown as it is";
  EXPECT_EQ(Value(rows[3]), L"40 %");
  e2e::Display::Get().Rest();
  Up(rows[0]);  // dim: never -> 10 s
  Up(rows[2]);  // screen off: 7 s -> 10 s
  Up(rows[2]);  //             -> 30 s
  Up(rows[4]);  // main menu: never -> 30 s
  EXPECT_EQ(Value(rows[0]), L"10 s");
  EXPECT_EQ(Value(rows[2]), L"30 s");
  Leave(s, HXWSettings::kSave);

  const HXIdleTimes now = e2e::Locked([] { return hx_idle_times_now(); });
  EXPECT_EQ(now.dimAfter, 10);
  EXPECT_EQ(now.offAfter, 30);
  EXPECT_EQ(now.homeAfter, 30);
  const HXSettings file = FileNow();
  EXPECT_EQ(hx_settings_element(file, "idle_dim_after"), "10");
  EXPECT_EQ(hx_settings_element(file, "idle_screensaver_after"), "0");
  EXPECT_EQ(hx_settings_element(file, "idle_screen_off_after"), "30");
  EXPECT_EQ(hx_settings_element(file, "idle_dim_percent"), "40");
  EXPECT_EQ(hx_settings_element(file, "idle_home_after"), "30");
  EXPECT_EQ(file.unknown_tags.find("idle_screen_off_after>7"), std::string::npos) << "the old element stays beside";
  const HXIdleTimes atStart = hx_idle_times(HXCommandLine{}, file);
  EXPECT_EQ(atStart.dimAfter, 10);
  EXPECT_EQ(atStart.offAfter, 30);

  rows = OpenPage(L"idle", &s);
  ASSERT_EQ(rows.size(), size_t(5));
  EXPECT_EQ(Value(rows[0]), L"10 s");
  EXPECT_EQ(Value(rows[4]), L"30 s");
  Leave(s, HXWSettings::kCancel);

  // The new dim time counts from the last activity (the click on cancel).
  ASSERT_TRUE(WaitStep(HXIdleStep::kDim, 20000)) << "the saved dim time was not used";
  EXPECT_EQ(Brightness(), 80);
}

// The night's page: a night chosen from and until an hour is saved as the
// times of day the idle steps read, with its dim level and its own clock
// time, and used at once; "none" keeps no night at all.
TEST_F(IdleFromSettings, TheNightIsChosenOnItsOwnPage) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  StartIdle(hx_idle_times(HXCommandLine{}, FileNow()));
  struct Case {
    int fromUps, dimUps, saverUps;
    const char* from;
    const char* to;
    const char* dim;
    const char* saver;
    int nightFrom, nightTo;
  } cases[] = {
      // none -> 18:00, 15 % -> 20 %, as day -> 10 s -> 30 s
      {1, 1, 2, "18:00", "06:00", "20", "30", 18 * 60, 6 * 60},
      // 18:00 -> 20:00 (until stays 06:00)
      {2, 0, 0, "20:00", "06:00", "20", "30", 20 * 60, 6 * 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    HXWSettings* s = nullptr;
    std::vector<GLWindow*> rows = OpenPage(L"night", &s);
    ASSERT_EQ(rows.size(), size_t(4));
    for (int i = 0; i < c.fromUps; ++i) Up(rows[0]);
    for (int i = 0; i < c.dimUps; ++i) Up(rows[2]);
    for (int i = 0; i < c.saverUps; ++i) Up(rows[3]);
    EXPECT_EQ(Value(rows[0]), std::wstring(c.from, c.from + 5));
    Leave(s, HXWSettings::kSave);
    const HXSettings file = FileNow();
    EXPECT_EQ(hx_settings_element(file, "idle_night_from"), c.from);
    EXPECT_EQ(hx_settings_element(file, "idle_night_to"), c.to);
    EXPECT_EQ(hx_settings_element(file, "idle_night_dim_percent"), c.dim);
    EXPECT_EQ(hx_settings_element(file, "idle_night_screensaver_after"), c.saver);
    const HXIdleTimes now = e2e::Locked([] { return hx_idle_times_now(); });
    EXPECT_EQ(now.nightFrom, c.nightFrom);
    EXPECT_EQ(now.nightTo, c.nightTo);
  }
  // Back to "none" (down from 20:00 three times): no night, neither end kept.
  HXWSettings* s = nullptr;
  std::vector<GLWindow*> rows = OpenPage(L"night", &s);
  ASSERT_EQ(rows.size(), size_t(4));
  for (int i = 0; i < 3; ++i)
    ClickWindow(e2e::Locked([&] { return static_cast<HXSettingsChoice*>(rows[0])->GetDown(); }));
  EXPECT_EQ(Value(rows[0]), L"none");
  Leave(s, HXWSettings::kSave);
  const HXSettings file = FileNow();
  EXPECT_EQ(hx_settings_element(file, "idle_night_from"), "");
  EXPECT_EQ(hx_settings_element(file, "idle_night_to"), "");
  const HXIdleTimes now = e2e::Locked([] { return hx_idle_times_now(); });
  EXPECT_FALSE(hx_idle_is_night(now, 3 * 60));
}

// After its home time untouched, the panel closes the window, the submenu
// and the settings window that were left open and shows its main menu.
TEST_F(IdleFromSettings, GoesBackToTheMainMenuAfterItsHomeTime) {
  StartSim();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  HXIdleTimes t;
  t.homeAfter = 1;
  StartIdle(t);

  ASSERT_TRUE(ClickIcon(menu, 0));  // "Lights" opens its window of switches
  ASSERT_TRUE(WaitFor([] { return HXMenu::gWin != nullptr; }));
  EXPECT_TRUE(WaitFor([] { return !HXMenu::gWin && !HXMenu::gMenu; }, 10000)) << "the window stayed open";
  // The menu is the plain main menu again: its icon opens the window anew.
  ASSERT_TRUE(ClickIcon(menu, 0));
  EXPECT_TRUE(WaitFor([] { return HXMenu::gWin != nullptr; })) << "the main menu did not come back";
  EXPECT_TRUE(WaitFor([] { return !HXMenu::gWin; }, 10000));

  HXWSettings* s = OpenSettingsWindow();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(WaitGone(s)) << "the settings window stayed open";
  EXPECT_EQ(FileNow().show_welcome, false) << "leaving the settings saves nothing";
  EXPECT_NE(e2e::Locked([] { return hxshell::Live(hxshell::TheShell().menu); }), nullptr);
}

// A change of a watched parameter (the doorbell) wakes a dimmed panel; a
// change of another one does not.
TEST_F(IdleFromSettings, AWatchedParameterWakesThePanel) {
  {
    HXSettings st;
    st.show_welcome = false;
    hx_settings_set_element(st, "idle_wake_on", "41, 42");
    ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
    EXPECT_EQ(hx_idle_wake_sids(st), (std::vector<int>{41, 42}));
  }
  hx_idle_watch(hx_idle_wake_sids(FileNow()));
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXIdleTimes t;
  t.dimAfter = 1;
  StartIdle(t);
  ASSERT_TRUE(WaitStep(HXIdleStep::kDim));

  hx_idle_parameter_changed(43);  // as the session's receive thread hands it on
  EXPECT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(hx_idle_current(), HXIdleStep::kDim) << "a parameter nobody watches woke the panel";

  sim_.Control("set 42 01");
  EXPECT_TRUE(WaitStep(HXIdleStep::kAwake)) << "the doorbell did not wake the panel";
  EXPECT_EQ(Brightness(), 200);
}

namespace {

class KioskFromSettings : public IdleFromSettings {
 protected:
  // The new-PIN form is up and its field takes what is typed.
  static bool FieldReady() {
    if (!hx_kiosk_page_asking()) return false;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* f = dynamic_cast<HXPswForm*>(w))
        if (f->GetPswWindow() && f->GetPswWindow()->GetField() && f->GetPswWindow()->GetField()->GetFocus())
          return true;
    return false;
  }
  // Types `pin` into the form and returns the notice it brought, if any.
  void Enter(const std::wstring& pin) {
    ASSERT_TRUE(WaitFor([] { return FieldReady(); })) << "the PIN form is not there";
    Type(pin);
    Return();
  }
  std::wstring Notice() {
    HXMessageBox* box = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (box = hxnotices::Box()) != nullptr; })) << "no notice";
    if (!box) return L"";
    const std::wstring text = e2e::Locked([&] { return box->GetMsgText(); });
    PressOk(box);
    EXPECT_TRUE(WaitGone(box));
    return text;
  }
};

}  // namespace

// Kiosk mode ticked without a PIN: it waits for one, asked twice on the
// stage's PIN form; a PIN too short or typed differently the second time is
// refused with its reason and asked for again. Once the PIN is stored (as a
// hash only, readable by its owner only), kiosk mode is on at once and saved.
TEST_F(KioskFromSettings, KioskModeWaitsForANewPinTypedTwice) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXWSettings* s = nullptr;
  std::vector<GLWindow*> rows = OpenPage(L"kiosk", &s);
  ASSERT_EQ(rows.size(), size_t(2));
  e2e::Display::Get().Rest();
  EXPECT_FALSE(e2e::Locked([&] { return static_cast<HXCheckBox*>(rows[0])->GetChecked(); }));
  ClickWindow(rows[0]);
  Leave(s, HXWSettings::kSave);
  EXPECT_NE(hx_settings_element(FileNow(), "kiosk"), "true") << "kiosk mode went on without a PIN";
  EXPECT_FALSE(hx_kiosk_locked());

  struct Try {
    const wchar_t* first;
    const wchar_t* second;  // null: refused at once
    const wchar_t* says;
  } tries[] = {
      {L"25", nullptr, L"4 to 12 digits"},
      {L"2580", L"2581", L"do not match"},
      {L"2580", L"2580", L"the kiosk PIN is set"},
  };
  for (const Try& t : tries) {
    SCOPED_TRACE(std::string(t.first, t.first + wcslen(t.first)));
    Enter(t.first);
    if (t.second) Enter(t.second);
    const std::wstring said = Notice();
    EXPECT_NE(said.find(t.says), std::wstring::npos) << std::string(said.begin(), said.end());
  }
  EXPECT_FALSE(e2e::Locked([] { return hx_kiosk_page_asking(); }));
  EXPECT_TRUE(e2e::Locked([] { return hx_kiosk_locked(); })) << "kiosk mode did not turn on";
  EXPECT_EQ(hx_settings_element(FileNow(), "kiosk"), "true");
  EXPECT_TRUE(hx_kiosk_pin_check(work_, "2580"));
  struct stat st {};
  ASSERT_EQ(stat((work_ + kKioskPinFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
