// A stage laid out anew (the window resized, another scale) keeps the user's
// place in the menus: the submenu and the window that were open come back on
// the new stage, as after a reconnect to a changed description.
#include "e2e/E2EProgram.h"

#include "app/HXStage.h"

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
