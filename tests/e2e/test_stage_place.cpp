// A stage laid out anew (the window resized, another scale) keeps the user's
// place in the menus: the submenu and the window that were open come back on
// the new stage, as after a reconnect to a changed description.
#include "e2e/E2EProgram.h"

#include "app/HXStage.h"
#include "ui/HXMIcon.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class StagePlace : public Session {
 protected:
  // Lays the stage out anew and waits for the new menu with a window in.
  HXMenu* LayOutAnew(HXMenu* old) {
    GLWindow::gWinMng.Post([] { hx_relayout_stage(true); });
    if (!WaitGone(old, 10000)) return nullptr;
    HXMenu* now = nullptr;
    const bool in = WaitFor(
        [&] {
          now = hxshell::Live(hxshell::TheShell().menu);
          return now && e2e::WindowIn(now);
        },
        10000);
    return in ? now : nullptr;
  }
  static int OpenWindowId() {
    return e2e::Locked([] { return HXMenu::gWin && HXMenu::gWin->GetDesc() ? HXMenu::gWin->GetDesc()->iid : -1; });
  }
  static int OpenSubmenuId() {
    return e2e::Locked([] { return HXMenu::gMenu ? HXMenu::gMenu->GetMenuDesc()->iid : -1; });
  }
};

}  // namespace

TEST_F(StagePlace, TheWindowOfTheMainColumnComesBack) {
  StartSim(OXA_E2E_DIR "/rooms.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(OpenLightsWindow(menu).left, 0);
  HXMenu* now = LayOutAnew(menu);
  ASSERT_NE(now, nullptr) << "no window came in on the new stage";
  EXPECT_EQ(OpenWindowId(), 100);
  EXPECT_EQ(OpenSubmenuId(), -1);
  EXPECT_EQ(e2e::Locked([&] { return now->CurrentIconIndex(); }), 0);
}

TEST_F(StagePlace, TheSubmenuAndItsWindowComeBack) {
  StartSim(OXA_E2E_DIR "/rooms.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickIcon(menu, 1));  // Rooms
  HXMenu* rooms = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    rooms = HXMenu::gMenu;
    return rooms && rooms->GetCreated() && !menu->Animating();
  }));
  ASSERT_TRUE(ClickIcon(rooms, 1));  // Bedroom
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu) && !rooms->Animating(); })) << "the Bedroom did not open";
  ASSERT_EQ(OpenWindowId(), 500);
  HXMenu* now = LayOutAnew(menu);
  ASSERT_NE(now, nullptr) << "no window came in on the new stage";
  EXPECT_EQ(OpenWindowId(), 500);
  EXPECT_EQ(OpenSubmenuId(), 300);
  EXPECT_EQ(e2e::Locked([] { return HXMenu::gMenu ? HXMenu::gMenu->CurrentIconIndex() : -2; }), 1);
}

// The narrowed menu's strip shows the same icons after the stage was laid
// out anew as before, not only its back arrow: with a window open, and with
// a submenu open and no window.
TEST_F(StagePlace, TheStripKeepsItsIcons) {
  StartSim(OXA_E2E_DIR "/rooms.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  for (const bool submenu : {false, true}) {
    SCOPED_TRACE(submenu ? "a submenu open" : "a window open");
    if (submenu) {
      ASSERT_TRUE(ClickIcon(menu, 1));  // Rooms
      ASSERT_TRUE(WaitFor([&] { return HXMenu::gMenu && HXMenu::gMenu->GetCreated() && !HXMenu::gMenu->Animating(); }));
    } else {
      ASSERT_GE(OpenLightsWindow(menu).left, 0);
    }
    ASSERT_TRUE(WaitFor([&] { return !menu->Animating(); }));
    const int stripRight = e2e::Locked([&] { return HXDEF::hxwindow_lpos - 2; });
    ASSERT_TRUE(e2e::Display::Get().Rest());
    const FrameImage before = e2e::Display::Get().NextFrame();
    GLWindow::gWinMng.Post([] { hx_relayout_stage(true); });
    ASSERT_TRUE(WaitGone(menu, 10000));
    HXMenu* now = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
          now = hxshell::Live(hxshell::TheShell().menu);
          return now && now->GetCreated() && !now->Animating() &&
                 (submenu ? HXMenu::gMenu != nullptr : e2e::WindowIn(now));
        },
        10000));
    ASSERT_TRUE(WaitFor([&] { return (!HXMenu::gMenu || !HXMenu::gMenu->Animating()) && !now->Animating(); }));
    ASSERT_TRUE(e2e::Display::Get().Rest());
    const FrameImage after = e2e::Display::Get().NextFrame();
    ASSERT_FALSE(before.Empty());
    ASSERT_FALSE(after.Empty());
    int differ = 0;
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < stripRight; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(before.At(x, y)[c]) - int(after.At(x, y)[c])) > 24) {
            ++differ;
            break;
          }
    EXPECT_LT(differ, stripRight * before.height / 100) << differ << " pixels of the strip changed";
    menu = now;
  }
}
