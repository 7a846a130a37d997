// Back from a window or a submenu, the plain main menu stands where the user
// left it: the strip's scroll (the narrowed column starts below the back
// button) is the strip's own, not carried back to the menu.
#include "e2e/E2EProgram.h"

#include "ui/HXMBack.h"

namespace {

using e2e::Locked;
using e2e::WaitFor;

class MenuReturn : public e2e::Program {
 protected:
  static bool Plain(HXMenu* menu) {
    return !HXMenu::gWin && !HXMenu::gMenu && !menu->Animating() && menu->TitlesShown();
  }
};

}  // namespace

TEST_F(MenuReturn, BackFromAWindowOrASubmenuTheMenuStandsAsBefore) {
  HXMenu* menu = OpenDemoMenu();
  ASSERT_NE(menu, nullptr);
  // The demo's menu: Rooms opens a submenu, Heating a window.
  struct Case {
    const char* what;
    int icon;
    bool submenu;
  };
  for (const Case& c : {Case{"a window", 1, false}, Case{"a submenu", 0, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WaitFor([&] { return Plain(menu); }));
    ASSERT_TRUE(e2e::Display::Get().Rest());
    const FrameImage before = e2e::Display::Get().NextFrame();
    const float cameraBefore = Locked([&] { return menu->Scroller().CameraY(); });
    ASSERT_TRUE(ClickIcon(menu, c.icon));
    ASSERT_TRUE(WaitFor([&] {
      return !menu->Animating() && (c.submenu ? HXMenu::gMenu && !HXMenu::gMenu->Animating() : e2e::WindowIn(menu));
    }));
    ClickWindow(Locked([&] { return static_cast<GLWindow*>(menu->GetBack()); }));
    ASSERT_TRUE(WaitFor([&] { return Plain(menu); }));
    ASSERT_TRUE(e2e::Display::Get().Rest());
    const FrameImage after = e2e::Display::Get().NextFrame();
    ASSERT_FALSE(before.Empty());
    ASSERT_FALSE(after.Empty());
    EXPECT_FLOAT_EQ(Locked([&] { return menu->Scroller().CameraY(); }), cameraBefore);
    EXPECT_LT(e2e::DifferingPixels(before, after), before.width * before.height / 200) << "the menu came back scrolled";
    // The first icon can be clicked again where it was.
    EXPECT_NE(Locked([&] { return e2e::IconPoint(menu, c.icon).x; }), -1);
  }
}
