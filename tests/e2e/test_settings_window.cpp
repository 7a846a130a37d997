// The settings window during a session: its boxes show what "settings.xml"
// holds; cancel and Logout keep the file as it was, save writes the boxes and
// applies the effects and the temperature unit at once.
#include "e2e/E2EProgram.h"
#include "support/UseLocale.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class SettingsWindow : public Session {
 protected:
  void TearDown() override {
    hx_stage_set_wall_distance(false);
    HXDEF::hxwin_fx = false;
    HXDEF::hxtemp_unit = 0;
    Session::TearDown();
  }
  // The file once every save handed to the I/O thread is written.
  HXSettings FileNow() {
    EXPECT_TRUE(hxio::Drain(5000));
    HXSettings st;
    EXPECT_TRUE(hx_read_settings(work_ + kSettingsFileName, st));
    return st;
  }
  static std::vector<bool> Boxes(HXWSettings* s) {
    hxshell::WinLock lock;
    std::vector<bool> v;
    for (int i = 0; i < HXWSettings::kBoxCount; ++i) v.push_back(s->GetBox(i)->GetChecked());
    return v;
  }
  // Ticks the boxes in the list, then leaves the window by the given button.
  void ToggleThenLeave(std::initializer_list<int> boxes, int button) {
    HXWSettings* s = OpenSettingsWindow();
    ASSERT_NE(s, nullptr);
    for (int b : boxes) ClickWindow(e2e::Locked([&] { return s->GetBox(b); }));
    ClickWindow(e2e::Locked([&] { return s->GetButton(button); }));
    ASSERT_TRUE(WaitGone(s));
  }
  static std::vector<bool> AsBoxes(const HXSettings& st) {
    return {st.show_welcome, st.show_login, st.fahrenheit, st.win_fx};
  }
};

}  // namespace

TEST_F(SettingsWindow, CancelKeepsSaveWritesAndLogoutLeavesTheFileAlone) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  const HXSettings before = FileNow();  // as the fixture wrote it: welcome off

  // The boxes start from the file.
  {
    HXWSettings* s = OpenSettingsWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Boxes(s), AsBoxes(before));
    ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kCancel); }));
    ASSERT_TRUE(WaitGone(s));
  }

  // Ticked, then cancelled: nothing written, nothing applied.
  ToggleThenLeave({HXWSettings::kFahrenheit, HXWSettings::kWindowFx}, HXWSettings::kCancel);
  EXPECT_EQ(AsBoxes(FileNow()), AsBoxes(before));
  EXPECT_FALSE(HXDEF::hxwin_fx);
  EXPECT_EQ(HXDEF::hxtemp_unit, 0);

  // Ticked, then saved: written, and the unit and the effects apply now.
  ToggleThenLeave({HXWSettings::kShowLogin, HXWSettings::kFahrenheit, HXWSettings::kWindowFx}, HXWSettings::kSave);
  const HXSettings saved = FileNow();
  EXPECT_EQ(AsBoxes(saved), (std::vector<bool>{before.show_welcome, !before.show_login, true, true}));
  EXPECT_TRUE(HXDEF::hxwin_fx);
  EXPECT_EQ(HXDEF::hxtemp_unit, 1);
  EXPECT_NE(hxshell::Live(hxshell::TheShell().menu), nullptr) << "saving does not end the session";

  // Reopened: the saved values; a box ticked and then Logout saves nothing.
  {
    HXWSettings* s = OpenSettingsWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Boxes(s), AsBoxes(saved));
    ClickWindow(e2e::Locked([&] { return s->GetBox(HXWSettings::kShowWelcome); }));
    ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kLogout); }));
  }
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_EQ(AsBoxes(FileNow()), AsBoxes(saved));
}

// A save that cannot be written (the folder is gone) says so and why, the
// session goes on, and the file the user had is not touched.
TEST_F(SettingsWindow, ASaveThatCannotBeWrittenSaysSo) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  // The login form saves its list when it is deleted, which may come a pass
  // after the menu shows: that save must land in the real folder before the
  // folder is taken away, or its own notice covers the settings window.
  ASSERT_TRUE(WaitFor([] {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (dynamic_cast<HXLogIn*>(w)) return false;
    return true;
  })) << "the login form was never deleted";
  ASSERT_TRUE(hxio::Drain(5000));
  struct Restore {
    ~Restore() { testlocale::Use("C"); }
  } restore;
  // The notice, its reason included, in the user's language.
  const struct {
    const char* lang;
    const wchar_t* text;
  } cases[] = {
      {"C", L"The settings could not be saved: the folder does not exist."},
      {"de_DE.UTF-8", L"Die Einstellungen konnten nicht gespeichert werden: der Ordner existiert nicht."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    testlocale::Use(c.lang);
    const std::string missing = work_ + "gone/";
    std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", missing.c_str());
    ToggleThenLeave({HXWSettings::kFahrenheit}, HXWSettings::kSave);
    HXMessageBox* box = WaitBox(c.text);
    std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", work_.c_str());
    ASSERT_NE(box, nullptr);
    PressOk(box);
    ASSERT_TRUE(WaitGone(box));
    EXPECT_NE(hxshell::Live(hxshell::TheShell().menu), nullptr);
    EXPECT_FALSE(FileNow().fahrenheit);
  }
}

namespace {

// A desktop where no Secret Service answers.
class SilentStore : public CredentialStoreMemory {
 public:
  bool Answers() override { return false; }
};

class SettingsSecondPage : public SettingsWindow {
 protected:
  // The settings window with every part made and the keyring's answer in.
  HXWSettings* Open() {
    HXWSettings* s = OpenSettingsWindow();
    if (!s) return nullptr;
    EXPECT_TRUE(WaitFor([&] {
      if (!GLWindow::WinExist(s) || !s->GetPageArrow() || !s->GetPageArrow()->GetCreated()) return false;
      for (int i = 0; i < HXWSettings::kMoreCount; ++i)
        if (!s->GetMore(i)->GetCreated()) return false;
      return s->GetScaleDown() && s->GetScaleDown()->GetCreated() && s->GetScaleUp() && s->GetScaleUp()->GetCreated();
    }));
    EXPECT_TRUE(hxkeyring::Drain(5000));
    EXPECT_TRUE(e2e::DisplayCaughtUp());
    return s;
  }
  static bool Reachable(GLWindow* w) {
    return e2e::Locked([&] { return GLWindow::WinExist(w) && e2e::Reaches(w, e2e::Centre(w)); });
  }
};

}  // namespace

// The second page: the scale steps through its choices and stops at the
// ends, the check boxes are saved, and saving keeps what the window does not
// show (the window's place, the tags a later version wrote). The first
// page's boxes cannot be clicked while the second shows, and the choice of
// a password file is not offered while the keyring answers.
TEST_F(SettingsSecondPage, ChoicesAreSavedAndTheRestOfTheFileKept) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXSettings before = FileNow();
  before.has_geometry = true;
  before.win_x = 40;
  before.win_y = 30;
  before.win_width = 640;
  before.win_height = 960;
  before.win_monitor = "HDMI-1";
  before.unknown_tags = "<later_option>7</later_option>";
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, before));

  HXWSettings* s = Open();
  ASSERT_NE(s, nullptr);
  HXCheckBox* welcome = e2e::Locked([&] { return s->GetBox(HXWSettings::kShowWelcome); });
  EXPECT_TRUE(Reachable(welcome));
  EXPECT_FALSE(Reachable(e2e::Locked([&] { return s->GetMore(HXWSettings::kFullscreen); })));
  ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  EXPECT_FALSE(Reachable(welcome)) << "the first page is hidden";
  EXPECT_FALSE(Reachable(e2e::Locked([&] { return s->GetMore(HXWSettings::kPasswordFile); })))
      << "the keyring answers: no password file offered";

  // Down from "follow the screen" stays there; up goes through the list and
  // stops at its end.
  HXLRPlus* down = e2e::Locked([&] { return s->GetScaleDown(); });
  HXLRPlus* up = e2e::Locked([&] { return s->GetScaleUp(); });
  ClickWindow(down);
  EXPECT_EQ(e2e::Locked([&] { return s->GetScalePercent(); }), 0);
  const int expected[] = {100, 125, 150, 200, 300, 300};
  for (int percent : expected) {
    ClickWindow(up);
    EXPECT_EQ(e2e::Locked([&] { return s->GetScalePercent(); }), percent);
  }
  ClickWindow(down);
  ClickWindow(down);  // 150 %
  // The viewing distance: desk, then wall.
  HXSettingsChoice* distance = e2e::Locked([&] { return s->GetDistanceChoice(); });
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(e2e::Locked([&] { return distance->GetValue(); }), L"desk");
  ClickWindow(e2e::Locked([&] { return distance->GetUp(); }));
  EXPECT_EQ(e2e::Locked([&] { return distance->GetValue(); }), L"wall");
  ClickWindow(e2e::Locked([&] { return s->GetMore(HXWSettings::kFullscreen); }));
  ClickWindow(e2e::Locked([&] { return s->GetMore(HXWSettings::kReconnect); }));
  // Back on the first page, one of its boxes too.
  ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  ClickWindow(welcome);
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kSave); }));
  ASSERT_TRUE(WaitGone(s));

  const HXSettings saved = FileNow();
  EXPECT_EQ(saved.scale_percent, 150);
  EXPECT_TRUE(saved.wall_distance);
  EXPECT_TRUE(saved.fullscreen);
  EXPECT_FALSE(saved.reconnect);
  EXPECT_FALSE(saved.keep_passwords_in_file);
  EXPECT_EQ(saved.show_welcome, !before.show_welcome);
  EXPECT_EQ(AsBoxes(saved)[1], AsBoxes(before)[1]);
  EXPECT_TRUE(saved.has_geometry);
  EXPECT_EQ(saved.win_x, 40);
  EXPECT_EQ(saved.win_width, 640);
  EXPECT_EQ(saved.win_height, 960);
  EXPECT_EQ(saved.win_monitor, "HDMI-1");
  EXPECT_NE(saved.unknown_tags.find("<later_option>7</later_option>"), std::string::npos) << saved.unknown_tags;

  // Reopened: the saved choices.
  s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(e2e::Locked([&] { return s->GetScalePercent(); }), 150);
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kCancel); }));
  ASSERT_TRUE(WaitGone(s));
}

// Without a keyring the password file is offered, and a tick saves it.
// The two pages as they look (reference images).
TEST_F(SettingsSecondPage, WithoutAKeyringThePasswordFileIsOffered) {
  hxshell::SetCredentials(std::make_unique<SilentStore>());
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXWSettings* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::MatchesGolden("app", "settings_first_page", e2e::Display::Get().NextFrame(), 12));
  ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  HXCheckBox* file = e2e::Locked([&] { return s->GetMore(HXWSettings::kPasswordFile); });
  ClickWindow(file);  // waits until a click reaches it: it shows
  ClickWindow(e2e::Locked([&] { return s->GetScaleUp(); }));
  EXPECT_TRUE(golden::MatchesGolden("app", "settings_second_page", e2e::Display::Get().NextFrame(), 12));
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kSave); }));
  ASSERT_TRUE(WaitGone(s));
  const HXSettings saved = FileNow();
  EXPECT_TRUE(saved.keep_passwords_in_file);
  EXPECT_EQ(saved.scale_percent, 100);
}

namespace {

// A page another part of the program adds: what its rows showed when the
// window saved, and what was applied.
struct AddedPageSeen {
  int saves = 0, applies = 0;
  bool checked = false;
  int choice = -1;
  bool fahrenheitApplied = false;
};
AddedPageSeen gSeen;

class AddedPage : public HXSettingsPage {
 public:
  const wchar_t* Name() const override { return L"trial"; }
  void Create(HXSettingsRows& rows, const HXSettings& st) override {
    check_ = rows.AddCheck(L"a trial box", false);
    choice_ = rows.AddChoice(L"a trial choice", {L"one", L"two", L"three"}, st.fahrenheit ? 2 : 0);
    // More rows than a page holds are refused, not laid over the buttons.
    for (int i = rows.Count(); i < kSettingsPageRows; ++i) EXPECT_NE(rows.AddCheck(L"filler", false), nullptr);
    EXPECT_EQ(rows.AddCheck(L"one too many", false), nullptr);
  }
  void Save(HXSettings&) const override {
    ++gSeen.saves;
    gSeen.checked = check_->GetChecked();
    gSeen.choice = choice_->GetIndex();
  }
  void Apply(const HXSettings& st) override {
    ++gSeen.applies;
    gSeen.fahrenheitApplied = st.fahrenheit;
  }
  HXCheckBox* check_ = nullptr;
  HXSettingsChoice* choice_ = nullptr;
};

std::unique_ptr<HXSettingsPage> MakeAddedPage() {
  return std::make_unique<AddedPage>();
}

class SettingsAddedPage : public SettingsSecondPage {
 protected:
  void SetUp() override {
    SettingsSecondPage::SetUp();
    gSeen = {};
    hx_settings_add_page(&MakeAddedPage);
    hx_settings_add_page(&MakeAddedPage);  // once only
  }
  void TearDown() override {
    hx_settings_clear_pages();
    SettingsSecondPage::TearDown();
  }
};

}  // namespace

// An added page comes after the window's own two, the page arrow turns to it
// and back to the first; its rows lie inside the window, above the buttons,
// clear of the page arrow; save hands the page the settings, then applies.
TEST_F(SettingsAddedPage, ComesAfterTheOwnPagesAndIsSaved) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXWSettings* s = Open();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(e2e::Locked([&] { return s->GetPageCount(); }), 3);
  ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  ASSERT_EQ(e2e::Locked([&] { return s->GetPage(); }), 2);
  const std::vector<GLWindow*> rows = e2e::Locked([&] { return s->GetPageRows(2); });
  ASSERT_EQ(rows.size(), size_t(kSettingsPageRows));
  {
    hxshell::WinLock lock;
    const GLRect win = s->GetScreenRect();
    const int buttonsTop = s->GetButton(HXWSettings::kCancel)->GetScreenRect().top;
    const int arrowLeft = s->GetPageArrow()->GetScreenRect().left;
    for (GLWindow* r : rows) {
      const GLRect row = r->GetScreenRect();
      EXPECT_GE(row.left, win.left);
      EXPECT_LE(row.right, arrowLeft) << "a row runs under the page arrow";
      EXPECT_LE(row.bottom, buttonsTop) << "a row runs under the buttons";
    }
  }
  for (GLWindow* w : e2e::Locked([&] { return s->GetPageRows(1); }))
    EXPECT_FALSE(Reachable(w)) << "the second page is hidden";

  auto* check = static_cast<HXCheckBox*>(rows[0]);
  auto* choice = static_cast<HXSettingsChoice*>(rows[1]);
  ClickWindow(check);
  ClickWindow(e2e::Locked([&] { return choice->GetUp(); }));
  ClickWindow(e2e::Locked([&] { return choice->GetUp(); }));
  ClickWindow(e2e::Locked([&] { return choice->GetUp(); }));  // stops at the end
  EXPECT_EQ(e2e::Locked([&] { return choice->GetValue(); }), L"three");
  ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
  EXPECT_EQ(e2e::Locked([&] { return s->GetPage(); }), 0) << "after the last page comes the first";
  ClickWindow(e2e::Locked([&] { return s->GetBox(HXWSettings::kFahrenheit); }));
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kSave); }));
  ASSERT_TRUE(WaitGone(s));
  EXPECT_EQ(gSeen.saves, 1);
  EXPECT_EQ(gSeen.applies, 1);
  EXPECT_TRUE(gSeen.checked);
  EXPECT_EQ(gSeen.choice, 2);
  EXPECT_TRUE(gSeen.fahrenheitApplied);

  // Cancel saves and applies nothing.
  s = Open();
  ASSERT_NE(s, nullptr);
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kCancel); }));
  ASSERT_TRUE(WaitGone(s));
  EXPECT_EQ(gSeen.saves, 1);
  EXPECT_EQ(gSeen.applies, 1);
}

namespace {
// The layout of a wall panel whose least touch target is `px` (0: a desk's).
void SetLeastTarget(int px) {
  e2e::Locked([&] {
    HXDEF::hxtouch_min = px;
    HXDEF::hx_init(HXDEF::hxstage_width, HXDEF::hxstage_height);
    return 0;
  });
}
}  // namespace

// A wall panel's page arrow takes presses over its least touch target: a
// press that far from the window's right edge, beside the arrow's picture,
// turns the page only there.
TEST_F(SettingsSecondPage, ThePageArrowIsAtLeastTheLeastTargetAtWall) {
  constexpr int kWallTarget = 49;
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "wall" : "desk");
    SetLeastTarget(wall ? kWallTarget : 0);
    HXWSettings* s = Open();
    ASSERT_NE(s, nullptr);
    const BiInt at = e2e::Locked([&] {
      const GLRect r = s->GetScreenRect();
      return BiInt(r.right - (kWallTarget - 3), e2e::Centre(s->GetPageArrow()).y);
    });
    Click(at.x, at.y);
    EXPECT_EQ(e2e::Locked([&] { return s->GetPage(); }), wall ? 1 : 0);
    ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kCancel); }));
    ASSERT_TRUE(WaitGone(s));
  }
  SetLeastTarget(0);
}

// The scale's arrows on a wall panel: a press a little over a desk row's
// half height below the row's middle is on the up arrow only there (at a
// desk it falls on the next row).
TEST_F(SettingsSecondPage, AValueArrowIsAtLeastTheLeastTargetAtWall) {
  constexpr int kWallTarget = 49;
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "wall" : "desk");
    SetLeastTarget(wall ? kWallTarget : 0);
    HXWSettings* s = Open();
    ASSERT_NE(s, nullptr);
    ClickWindow(e2e::Locked([&] { return s->GetPageArrow(); }));
    ASSERT_TRUE(WaitFor([&] { return Reachable(s->GetScaleUp()); }));
    struct Seen {
      int index;
      BiInt at;
      int height;
    };
    const Seen before = e2e::Locked([&] {
      const GLRect r = s->GetScaleChoice()->GetScreenRect();
      return Seen{s->GetScaleChoice()->GetIndex(),
                  BiInt(e2e::Centre(s->GetScaleUp()).x, (r.top + r.bottom) / 2 + kWallTarget / 2 - 4),
                  s->GetScaleUp()->GetSize().y};
    });
    EXPECT_EQ(before.height >= kWallTarget, wall) << before.height;
    Click(before.at.x, before.at.y);
    EXPECT_EQ(e2e::Locked([&] { return s->GetScaleChoice()->GetIndex(); }) == before.index + 1, wall);
    ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kCancel); }));
    ASSERT_TRUE(WaitGone(s));
  }
  SetLeastTarget(0);
}
