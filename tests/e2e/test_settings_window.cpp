// The settings window during a session: its boxes show what "settings.xml"
// holds; cancel and Logout keep the file as it was, save writes the boxes and
// applies the effects and the temperature unit at once.
#include "e2e/E2EProgram.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class SettingsWindow : public Session {
 protected:
  void TearDown() override {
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

// A save that cannot be written (the folder is gone) says so, the session
// goes on, and the file the user had is not touched.
TEST_F(SettingsWindow, ASaveThatCannotBeWrittenSaysSo) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  const std::string missing = work_ + "gone/";
  std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", missing.c_str());
  ToggleThenLeave({HXWSettings::kFahrenheit}, HXWSettings::kSave);
  HXMessageBox* box = WaitBox(L"The settings could not be saved");
  std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", work_.c_str());
  ASSERT_NE(box, nullptr);
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  EXPECT_NE(hxshell::Live(hxshell::TheShell().menu), nullptr);
  EXPECT_FALSE(FileNow().fahrenheit);
}
