// The icon menu: plain and narrowed pictures, opening windows and submenus,
// a row's window replacing its parent and closing back to it, back to the plain
// menu, command icons, and the keyboard. Everything through injected events, with the
// transitions run on the test clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiScene.h"
#include "ui/HXKeyNav.h"
#include "ui/HXMBack.h"
#include "ui/HXMIcon.h"
#include "ui/HXMenu.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"

namespace {

using uitest::Scene;

class Menu : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    HXDEF::hxwin_fx = false;
    ASSERT_NE(Build("home.xml"), nullptr);
  }
  void TearDown() override {
    Scene::TearDown();
    clock_.Uninstall();
    HXDEF::hxwin_fx = false;
  }
  HXMenu* MainMenu() {
    HXMenu* m = new HXMenu(HXDEF::hxicon_width, 480, (320 - HXDEF::hxicon_width) >> 1, 0, root_, true);
    Frames(2);
    return m;
  }
  // Lets every transition finish: a window that leaves, the next one built and
  // entering, a quarter of a second each.
  void Settle() {
    for (int i = 0; i < 12; ++i) {
      clock_.Advance(100);
      Frame();
    }
  }
  // Centre of icon k of a plain column of `count` icons.
  BiInt IconPoint(int k, int count) {
    const int top = (480 - count * HXDEF::hxicon_height) / 2;
    return BiInt(160, top + k * HXDEF::hxicon_height + HXDEF::hxicon_height / 2);
  }
  BiInt RowPoint(int row) {
    const GLRect r = HXMenu::gWin->GetList()->GetRow(row)->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void ClickTitleBar() {
    const GLRect s = HXMenu::gWin->GetScreenRect();
    Click(s.left + 60, s.top + 5);
  }
  static int WindowCount() {
    int n = 0;
    for (GLWindow* w : GLWindow::GetWindowsArray()) n += dynamic_cast<HXWindow*>(w) != nullptr;
    return n;
  }
  HXWINDOWDESC* OpenDesc() { return HXMenu::gWin ? HXMenu::gWin->GetDesc() : nullptr; }
  static std::wstring Name(HXWINDOWDESC* d) { return d ? d->name : L"(none)"; }

  testclock::Clock clock_;
};

TEST_F(Menu, PlainMenuIsACentredColumn) {
  HXMenu* m = MainMenu();
  EXPECT_EQ(m->GetRect().left, 110);
  EXPECT_EQ(m->Column().topOffset, 87);  // three icons in 480 pixels
  EXPECT_TRUE(m->TitlesShown());
  EXPECT_TRUE(golden::MatchesGolden("ui", "menu_plain", Read()));
}

TEST_F(Menu, AHeldIconShowsItsPressedPicture) {
  HXMenu* m = MainMenu();
  const BiInt p = IconPoint(1, 3);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Frames(2);
  ASSERT_TRUE(m->GetIcon(1)->IsDown());
  EXPECT_TRUE(golden::MatchesGolden("ui", "menu_icon_pressed", Read()));
  Ev()->_fireMouseMove(BiInt(p.x, p.y + 40), 1);  // a drag: released, no click
  Frames(2);
  EXPECT_FALSE(m->GetIcon(1)->IsDown());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(p.x, p.y + 40), 0);
  Settle();
  EXPECT_EQ(HXMenu::gWin, nullptr);
}

TEST_F(Menu, IconOpensItsWindowAndTheMenuNarrows) {
  HXMenu* m = MainMenu();
  const BiInt p = IconPoint(0, 3);
  Click(p.x, p.y);
  ASSERT_NE(HXMenu::gWin, nullptr);
  EXPECT_EQ(OpenDesc(), FindWindow(100));
  Settle();
  EXPECT_EQ(m->GetRect().left, 0);
  EXPECT_EQ(m->GetSize().x, HXDEF::hxsize_left);
  EXPECT_FALSE(m->TitlesShown());
  EXPECT_TRUE(m->GetBack()->GetVisible());
  EXPECT_TRUE(m->GetStrip()->GetVisible());
  EXPECT_EQ(HXMenu::gWin->GetRect().left, HXDEF::hxwindow_lpos);
  EXPECT_TRUE(HXMenu::gWin->GetVisible());
  // Clicking the icon of the open window does nothing.
  HXWindow* before = HXMenu::gWin;
  const GLRect r = m->GetRect();
  Click(r.left + 20, 87 * 49 / 100 + 10);
  Settle();
  EXPECT_EQ(HXMenu::gWin, before);
}

TEST_F(Menu, RowWindowReplacesItsParentAndClosesBackToIt) {
  MainMenu();
  const BiInt p = IconPoint(0, 3);
  Click(p.x, p.y);
  Settle();
  ASSERT_EQ(OpenDesc(), FindWindow(100));
  HXScroller& list = HXMenu::gWin->GetList()->Scroller();
  list.JumpTo(list.Lowest());  // the last row comes into view
  Frames(2);
  const BiInt row = RowPoint(7);  // "Climate": opens window 300
  Click(row.x, row.y);
  Settle();
  ASSERT_EQ(OpenDesc(), FindWindow(300));
  EXPECT_EQ(HXMenu::gWin->GetRect().left, HXDEF::hxwindow_lpos);
  EXPECT_EQ(WindowCount(), 1);  // the parent window was destroyed, not hidden
  ClickTitleBar();              // close: back to the window that opened it
  Settle();
  ASSERT_EQ(Name(OpenDesc()), Name(FindWindow(100)));
  ClickTitleBar();  // close again: the plain menu
  Settle();
  EXPECT_EQ(HXMenu::gWin, nullptr);
}

TEST_F(Menu, ClosingTheLastWindowReturnsToThePlainMenu) {
  HXMenu* m = MainMenu();
  const BiInt p = IconPoint(0, 3);
  Click(p.x, p.y);
  Settle();
  ClickTitleBar();
  Settle();
  EXPECT_EQ(HXMenu::gWin, nullptr);
  EXPECT_EQ(m->GetRect().left, 110);
  EXPECT_EQ(m->GetSize().x, HXDEF::hxicon_width);
  EXPECT_TRUE(m->TitlesShown());
  EXPECT_FALSE(m->GetBack()->GetVisible());
  EXPECT_FALSE(m->GetStrip()->GetVisible());
}

TEST_F(Menu, SubmenuNarrowsTheMenuAndBackReturnsToThePlainMenu) {
  HXMenu* m = MainMenu();
  const BiInt p = IconPoint(1, 3);  // "Rooms"
  Click(p.x, p.y);
  ASSERT_NE(HXMenu::gMenu, nullptr);
  Settle();
  EXPECT_EQ(m->GetRect().left, 0);
  EXPECT_EQ(HXMenu::gMenu->GetRect().top, 0);
  EXPECT_EQ(HXMenu::gMenu->GetRect().left, 110 + (HXDEF::hxsize_left >> 1));
  EXPECT_TRUE(golden::MatchesGolden("ui", "menu_narrowed_submenu", Read()));

  // An icon of the submenu opens its window.
  const BiInt k = BiInt(HXMenu::gMenu->GetRect().left + 50, IconPoint(0, 2).y);
  Click(k.x, k.y);
  Settle();
  ASSERT_EQ(OpenDesc(), FindWindow(400));

  // Back: the window leaves, the submenu slides away, the menu widens.
  Click(HXDEF::hxsize_left / 2, HXDEF::hxmback_height / 2);
  Settle();
  EXPECT_EQ(HXMenu::gWin, nullptr);
  EXPECT_EQ(HXMenu::gMenu, nullptr);
  EXPECT_EQ(m->GetRect().left, 110);
  EXPECT_TRUE(m->TitlesShown());
}

TEST_F(Menu, CommandIconSendsOneOnEveryPress) {
  HXMenu* m = MainMenu();
  const BiInt p = IconPoint(2, 3);  // "All off", sid 900
  for (int i = 0; i < 2; ++i) {
    Click(p.x, p.y);
    Settle();
  }
  ASSERT_EQ(link_.changes.size(), 2u);
  for (const auto& c : link_.changes) {
    EXPECT_EQ(c.sid, 900);
    EXPECT_EQ(c.bytes, std::vector<unsigned char>{1});
  }
  EXPECT_EQ(HXMenu::gWin, nullptr);
  EXPECT_EQ(m->GetRect().left, 110);
  EXPECT_FALSE(m->GetIcon(2)->IsDown());
}

TEST_F(Menu, DragOverTheMenuIsNoClick) {
  HXMenu* m = MainMenu();
  const BiInt p = IconPoint(0, 3);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Ev()->_fireMouseMove(BiInt(p.x, p.y + 10), 1);  // exactly the threshold: still a press
  EXPECT_TRUE(m->GetIcon(0)->IsDown());
  Ev()->_fireMouseMove(BiInt(p.x, p.y + 11), 1);
  EXPECT_FALSE(m->GetIcon(0)->IsDown());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(p.x, p.y + 11), 0);
  Settle();
  EXPECT_EQ(HXMenu::gWin, nullptr);
  EXPECT_NEAR(m->Scroller().CameraY(), 0.0f, 1e-6);  // springs back: nothing to scroll
}

TEST_F(Menu, WindowTurnsInWithTheThreeDimensionalEffect) {
  HXDEF::hxwin_fx = true;
  MainMenu();
  const BiInt p = IconPoint(0, 3);
  Click(p.x, p.y);
  ASSERT_NE(HXMenu::gWin, nullptr);
  Frame();  // created; ready: edge-on and dark
  EXPECT_TRUE(HXMenu::gWin->GetOffScreenEnabled());
  EXPECT_EQ(HXMenu::gWin->GetColor() & 0xffffff, 0u);
  Settle();
  EXPECT_EQ(HXMenu::gWin->GetColor(), 0xffffffffu);  // facing: full bright
  EXPECT_FALSE(HXMenu::gWin->GetOffScreenEnabled());
}

TEST_F(Menu, SettingsButton) {
  HXMSettings* s = new HXMSettings();
  Frames(2);
  EXPECT_EQ(s->GetRect().right, 49);
  EXPECT_EQ(s->GetRect().bottom, 45);
  EXPECT_TRUE(golden::MatchesGolden("ui", "settings_button", Read()));
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(10, 10), 0);
  EXPECT_TRUE(s->GetPressed());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(10, 10), 0);
  EXPECT_FALSE(s->GetPressed());
}

}  // namespace

TEST_F(Menu, WindowOpenedFromASubmenuComesInOverTheSubmenu) {
  MainMenu();
  const BiInt p = IconPoint(1, 3);  // "Rooms"
  Click(p.x, p.y);
  Settle();
  ASSERT_NE(HXMenu::gMenu, nullptr);
  const BiInt k = BiInt(HXMenu::gMenu->GetRect().left + 50, IconPoint(0, 2).y);  // "Kitchen"
  Click(k.x, k.y);
  Settle();
  ASSERT_EQ(OpenDesc(), FindWindow(400));
  // The submenu stays underneath; the window is drawn over its icons.
  const std::vector<GLWindow*> order = GLWindow::gWinMng.GetDrawList();
  const auto sub = std::find(order.begin(), order.end(), static_cast<GLWindow*>(HXMenu::gMenu));
  const auto win = std::find(order.begin(), order.end(), static_cast<GLWindow*>(HXMenu::gWin));
  ASSERT_NE(sub, order.end());
  ASSERT_NE(win, order.end());
  EXPECT_GT(win - order.begin(), sub - order.begin());
  EXPECT_TRUE(golden::MatchesGolden("ui", "menu_submenu_window", Read()));

  // Closing the window shows the submenu again, no icon chosen.
  ClickTitleBar();
  Settle();
  EXPECT_EQ(HXMenu::gWin, nullptr);
  ASSERT_NE(HXMenu::gMenu, nullptr);
  EXPECT_TRUE(HXMenu::gMenu->GetVisible());
}

// A place taken from a menu is found again by a new menu of the description,
// asked before it is made (as after a new layout or a rebuilt interface):
// a window of the main column, a window a row opened (closing it brings its
// parent), a submenu's window, a submenu alone, and a window the description
// does not hold (the plain menu).
TEST_F(Menu, ReopenGoesBackToThePlaceByItsIds) {
  struct Case {
    HXMenuPlace place;
    int window, submenu, mainIcon, windowAfterClose;
  } cases[] = {
      {{-1, 100}, 100, -1, 0, -1},  {{-1, 300}, 300, -1, 0, 100}, {{200, 400}, 400, 200, 1, -1},
      {{200, -1}, -1, 200, 1, -1},  {{-1, 999}, -1, -1, -1, -1},  {{200, 999}, -1, -1, -1, -1},
      {{-1, 400}, 400, 200, 1, -1},  // found in a submenu it was not said to be in
  };
  auto iidOf = [](auto* d) { return d ? d->iid : -1; };
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place.submenuIid) + "/" + std::to_string(c.place.windowIid));
    auto* m = new HXMenu(HXDEF::hxicon_width, 480, (320 - HXDEF::hxicon_width) >> 1, 0, root_, true);
    m->Reopen(c.place);
    Frames(2);
    Settle();
    EXPECT_EQ(iidOf(OpenDesc()), c.window);
    EXPECT_EQ(iidOf(HXMenu::gMenu ? HXMenu::gMenu->GetMenuDesc() : nullptr), c.submenu);
    EXPECT_EQ(m->CurrentIconIndex(), c.mainIcon);
    if (c.window >= 0) {
      EXPECT_TRUE(HXMenu::gWin->GetVisible());
      EXPECT_EQ(HXMenu::gWin->GetRect().left, HXDEF::hxwindow_lpos) << "the window did not come in";
    }
    const HXMenuPlace now = m->Place();
    EXPECT_EQ(now.windowIid, c.window);
    EXPECT_EQ(now.submenuIid, c.submenu);
    if (c.windowAfterClose >= 0) {
      ClickTitleBar();
      Settle();
      EXPECT_EQ(iidOf(OpenDesc()), c.windowAfterClose);
    }
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frames(2);
  }
}

// The menu of a new interface is made while the last one's menu and window
// still wait for the display pass to delete them: the window it opens stays
// open when they go.
TEST_F(Menu, ANewMenuKeepsItsWindowWhenTheOldMenuGoes) {
  HXMenu* old = MainMenu();
  const BiInt p = IconPoint(0, 3);
  Click(p.x, p.y);
  Settle();
  ASSERT_NE(HXMenu::gWin, nullptr);
  HXWindow* oldWin = HXMenu::gWin;
  oldWin->Destroy();
  old->Destroy();
  auto* m = new HXMenu(HXDEF::hxicon_width, 480, (320 - HXDEF::hxicon_width) >> 1, 0, root_, true);
  m->Reopen({-1, 100});
  Frames(2);
  Settle();
  EXPECT_FALSE(GLWindow::WinExist(old));
  EXPECT_EQ(HXMenu::gMain, m);
  ASSERT_NE(HXMenu::gWin, nullptr);
  EXPECT_NE(HXMenu::gWin, oldWin);
  EXPECT_TRUE(GLWindow::WinExist(HXMenu::gWin));
  EXPECT_EQ(OpenDesc(), FindWindow(100));
  EXPECT_EQ(HXMenu::gWin->GetRect().left, HXDEF::hxwindow_lpos);
}

TEST_F(Menu, IconTitlesShowTheEuroSign) {
  free_menu(root_);
  ASSERT_NE(Build("euro.xml"), nullptr);
  MainMenu();
  EXPECT_TRUE(golden::MatchesGolden("ui", "menu_euro_titles", Read()));
}

namespace {

// The keyboard on the menu: Tab and Down move the ring over the icons, Return
// does what a click does (a command icon sends its one, a submenu icon opens
// the submenu), Escape in the submenu goes back a level, and on the plain menu
// it does nothing.
TEST_F(Menu, KeyboardMovesOverTheIconsAndEscapeGoesBackALevel) {
  Ev()->SetKeyDownEvent([](unsigned long code, const char*, const wchar_t* w, long mods,
                           void*) { return hxkeynav::KeyDown(code, w, mods); },
                        nullptr);
  Ev()->SetKeyUpEvent([](unsigned long code, const char*, const wchar_t* w, long mods,
                         void*) { return hxkeynav::KeyUp(code, w, mods); },
                      nullptr);
  HXMenu* m = MainMenu();
  EXPECT_EQ(m->KeyFocus(), -1);
  Key(vKEY::vK_TAB);
  EXPECT_EQ(m->KeyFocus(), 0);
  Key(vKEY::vK_DOWN);
  Key(vKEY::vK_DOWN);
  EXPECT_EQ(m->KeyFocus(), 2);  // "All off", sid 900
  Key(vKEY::vK_RETURN, L'\r');
  Settle();
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 900);
  EXPECT_EQ(link_.changes[0].bytes, std::vector<unsigned char>{1});

  Key(vKEY::vK_TAB, 0);  // wraps to the first icon
  Key(vKEY::vK_TAB);
  EXPECT_EQ(m->KeyFocus(), 1);  // "Rooms"
  Key(vKEY::vK_SPACE, L' ');
  Settle();
  ASSERT_NE(HXMenu::gMenu, nullptr);
  EXPECT_EQ(m->GetRect().left, 0);

  Key(vKEY::vK_ESCAPE);
  Settle();
  EXPECT_EQ(HXMenu::gMenu, nullptr);
  EXPECT_EQ(m->GetRect().left, 110);
  Key(vKEY::vK_ESCAPE);  // on the plain menu: nothing
  Settle();
  EXPECT_EQ(m->GetRect().left, 110);
  EXPECT_EQ(link_.changes.size(), 1u);
  Ev()->SetKeyDownEvent(nullptr, nullptr);
  Ev()->SetKeyUpEvent(nullptr, nullptr);
  hxkeynav::Reset();
}

}  // namespace
