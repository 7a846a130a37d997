// The desktop's own input, end to end: the wheel scrolls what is under the
// pointer (the demo's menu, a long window) and never changes a value; the
// keyboard reaches the controls of a window against oxa-sim and sends what the
// pointer sends; Escape goes back; the program's own shortcuts.
#include <cstring>

#include "app/HXKeys.h"
#include "elements/HXSlider.h"
#include "e2e/E2EProgram.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"

namespace {

using e2e::Locked;
using e2e::WaitFor;

std::string floatHex(float v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);  // little-endian on the wire, as on this machine
  char out[9];
  std::snprintf(out, sizeof(out), "%02X%02X%02X%02X", b[0], b[1], b[2], b[3]);
  return out;
}

class DesktopInput : public e2e::Session {
 protected:
  void Key(unsigned long code, long mods = 0, wchar_t c = 0) {
    const wchar_t w[2] = {c, 0};
    Ev()->_fireKeyDown(code, nullptr, w, mods);
    Ev()->_fireKeyUp(code, nullptr, w, mods);
    EXPECT_TRUE(e2e::DisplayCaughtUp()) << "the key was not dispatched";
  }
  void Wheel(const BiInt& p, float delta, int times = 1, long mods = 0) {
    for (int i = 0; i < times; ++i) Ev()->_fireMouseWheel(p, 0, delta, mods);
    EXPECT_TRUE(e2e::DisplayCaughtUp()) << "the wheel was not dispatched";
  }
  static bool Still(HXMenu* m) { return GLWindow::WinExist(m) && !m->Animating(); }

  // The open window's list once every row and control has been made.
  HXWList* WaitList() {
    HXWList* list = nullptr;
    WaitFor([&] {
      HXWindow* w = HXMenu::gWin;
      list = w ? w->GetList() : nullptr;
      if (!list || list->GetRowCount() == 0) return false;
      for (size_t i = 0; i < list->GetRowCount(); ++i) {
        HXWElement* r = list->GetRow(i);
        if (!r->GetCreated() || (r->GetControl() && !r->GetControl()->GetCreated())) return false;
      }
      return true;
    });
    return list;
  }
  static bool MenuShown(HXMenu* m) {
    return HXMenu::gWin == nullptr && GLWindow::WinExist(m) && !m->Animating() && m->GetRect().left > 0;
  }
};

// Wheel clicks down over the demo's menu (ten icons, half of them below the
// window) scroll it by a wheel step each; a long spin stops at either end of
// the column; with Ctrl held the wheel is not the menu's.
TEST_F(DesktopInput, WheelScrollsTheDemoMenuWithinItsBounds) {
  HXSettings st;  // the welcome window, with its demo button
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; }));
  ClickWindow(Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));

  // The menu's entrance is over and nothing else is queued for it.
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  ASSERT_TRUE(WaitFor([&] { return Still(menu) && menu->Scroller().CameraY() == menu->Scroller().Highest(); }));
  const int step = Locked([&] { return menu->Scroller().WheelStep(); });
  ASSERT_GT(step, 0);
  const BiInt over = Locked([&] { return e2e::Centre(menu); });
  BiInt before(-1, -1);
  ASSERT_TRUE(WaitFor([&] { return (before = e2e::IconPoint(menu, 1)).x >= 0; })) << Locked([&] {
    const GLRect r = menu->GetScreenRect();
    return std::to_string(menu->Scroller().CameraY()) + " rect " + std::to_string(r.left) + "," +
           std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + " scale " +
           std::to_string(menu->IconScale()) + " count " + std::to_string(menu->GetIconCount());
  });
  EXPECT_LT(Locked([&] { return e2e::IconPoint(menu, 9).x; }), 0) << "the last icon starts out of sight";

  Wheel(over, -1.0f, 3);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
  const BiInt after = Locked([&] { return e2e::IconPoint(menu, 1); });
  EXPECT_EQ(before.y - after.y, 3 * step) << "each click moves the column one wheel step up";

  // A spin down stops at the end of the column, as a drag does.
  Wheel(over, -1.0f, 20);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
  const BiInt last = Locked([&] { return e2e::IconPoint(menu, 9); });
  EXPECT_GE(last.x, 0) << "the last icon in sight";
  EXPECT_EQ(Locked([&] { return e2e::IconPoint(menu, 8).y; }), last.y - HXDEF::hxicon_height);
  EXPECT_NEAR(Locked([&] { return menu->Scroller().CameraY(); }), Locked([&] { return menu->Scroller().Lowest(); }),
              1e-5)
      << "at the end of the column, not past it";
  Wheel(over, 1.0f, 20);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
  Wheel(over, -1.0f, 3);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));

  // Ctrl+wheel belongs to the stage: the column stays.
  Wheel(over, 1.0f, 3, vKEY::vKM_CONTROL);
  EXPECT_EQ(Locked([&] { return e2e::IconPoint(menu, 1).y; }), after.y);

  Wheel(over, 1.0f, 20);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
  EXPECT_EQ(Locked([&] { return e2e::IconPoint(menu, 1).y; }), before.y) << "back at the top, not past it";
}

// In a long window the wheel over the dimmer scrolls the list, touchpad
// fractions add up to whole steps, and the dimmer's value is never sent.
TEST_F(DesktopInput, WheelScrollsALongWindowAndNeverChangesAValue) {
  StartSim(OXA_E2E_DIR "/keys.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickIcon(menu, 0));
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); }));
  HXWList* list = WaitList();
  ASSERT_NE(list, nullptr);
  const size_t mark = sim_.LineCount();

  GLWindow* dimmer = Locked([&] { return static_cast<GLWindow*>(list->GetRow(0)->GetControl()); });
  ASSERT_NE(dimmer, nullptr);
  const BiInt over = Locked([&] { return e2e::Centre(dimmer); });
  const int step = Locked([&] { return list->Scroller().WheelStep(); });
  const int rowTop = Locked([&] { return list->GetRow(2)->GetScreenRect().top; });

  Wheel(over, -1.0f, 2);
  for (int i = 0; i < 4; ++i) Wheel(over, -0.25f);  // a touchpad's small steps
  ASSERT_TRUE(WaitFor([&] { return !list->Scroller().Animating(); }));
  EXPECT_TRUE(WaitFor([&] { return list->GetRow(2)->GetScreenRect().top == rowTop - 3 * step; }))
      << "moved " << Locked([&] { return rowTop - list->GetRow(2)->GetScreenRect().top; }) << " of " << 3 * step;
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_LT(sim_.WaitForLine("parameter-change sid=20", 300, mark), 0) << "the wheel changed the dimmer";
}

// The keyboard against a server: the window opens from the menu with Tab and
// Return; Tab then Right sends the dimmer's new value, one more Tab then
// Space on the shutter sends its stop; Escape closes the window and the plain
// menu shows again.
TEST_F(DesktopInput, KeyboardReachesTheControlsAndSendsWhatAClickSends) {
  StartSim(OXA_E2E_DIR "/keys.xml");
  sim_.Control("set 20 " + floatHex(0.5f));
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Still(menu) && hxkeynav::TopScope() == menu; }));

  Key(vKEY::vK_TAB);
  EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), 0);
  Key(vKEY::vK_RETURN, 0, L'\r');
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); })) << "Return on the icon did not open its window";
  HXWList* list = WaitList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return list->GetRow(0)->GetControl() != nullptr; }));
  EXPECT_EQ(Locked([] { return hxkeynav::Focused(); }), nullptr) << "a window opens with nothing focused";
  ASSERT_TRUE(WaitFor([&] {
    auto* s = dynamic_cast<HXSlider*>(list->GetRow(0)->GetControl());
    return s && s->GetCommittedValue() == 0.5f;
  })) << "the server's value never reached the dimmer";

  size_t mark = sim_.LineCount();
  Key(vKEY::vK_TAB);
  EXPECT_EQ(Locked([] { return hxkeynav::Focused(); }), Locked([&] { return list->GetRow(0)->GetControl(); }));
  Key(vKEY::vK_RIGHT);
  EXPECT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=20 value=" + floatHex(0.51f), 5000, mark), 0);

  mark = sim_.LineCount();
  Key(vKEY::vK_TAB);
  EXPECT_EQ(Locked([] { return hxkeynav::Focused(); }), Locked([&] { return list->GetRow(1)->GetControl(); }));
  Key(vKEY::vK_SPACE, 0, L' ');
  EXPECT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=21 value=02", 5000, mark), 0);

  Key(vKEY::vK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return MenuShown(menu); })) << "Escape did not bring back the menu";
  // Escape on the plain menu does nothing, and never quits.
  int quits = 0;
  static int* counter = nullptr;
  counter = &quits;
  hxkeys::SetQuitAction([] { ++*counter; });
  Key(vKEY::vK_ESCAPE);
  EXPECT_TRUE(Locked([&] { return MenuShown(menu); }));
  EXPECT_EQ(quits, 0);
  Key(hxkeys::kKeyQ, vKEY::vKM_CONTROL);
  EXPECT_EQ(quits, 1) << "Ctrl+Q quits";
  hxkeys::SetQuitAction(nullptr);
}

// Escape answers a notice as its OK; Ctrl+W closes the open window as its
// close mark does; the focus ring moves down the rows and ends on the close
// mark, whose Space closes the window too.
TEST_F(DesktopInput, EscapeOnANoticeAndTheShortcutsThatCloseAWindow) {
  StartSim(OXA_E2E_DIR "/keys.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);

  sim_.Control("info 1 the boiler needs service");
  HXMessageBox* box = WaitBox(L"the boiler needs service");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitFor([&] { return box->IsCreated(); }));
  Key(vKEY::vK_ESCAPE);
  EXPECT_TRUE(WaitGone(box)) << "Escape did not answer the notice";

  ASSERT_TRUE(ClickIcon(menu, 0));
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); }));
  ASSERT_NE(WaitList(), nullptr);
  Key(hxkeys::kKeyW, vKEY::vKM_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return MenuShown(menu); })) << "Ctrl+W did not close the window";

  ASSERT_TRUE(ClickIcon(menu, 0));
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); }));
  HXWList* list = WaitList();
  ASSERT_NE(list, nullptr);
  // Up from nothing focused goes to the last row; Tab from there to the close mark.
  Key(vKEY::vK_UP);
  const size_t last = Locked([&] { return list->GetRowCount(); }) - 1;
  EXPECT_EQ(Locked([] { return hxkeynav::Focused(); }), Locked([&] { return list->GetRow(last)->GetControl(); }));
  EXPECT_TRUE(WaitFor([&] {
    const GLRect r = list->GetRow(last)->GetScreenRect();
    const GLRect l = list->GetScreenRect();
    return r.top >= l.top && r.bottom <= l.bottom;
  })) << "the list did not scroll the focused row into sight: "
      << Locked([&] {
           const GLRect r = list->GetRow(last)->GetScreenRect();
           const GLRect l = list->GetScreenRect();
           return std::to_string(r.top) + "-" + std::to_string(r.bottom) + " in " + std::to_string(l.top) + "-" +
                  std::to_string(l.bottom) + " camera " + std::to_string(list->Scroller().CameraY()) + " lowest " +
                  std::to_string(list->Scroller().Lowest());
         });
  Key(vKEY::vK_TAB);
  EXPECT_TRUE(Locked([] { return hxkeynav::CloseMarkFocused(); }));
  Key(vKEY::vK_SPACE, 0, L' ');
  EXPECT_TRUE(WaitFor([&] { return MenuShown(menu); })) << "Space on the close mark did not close the window";
}

}  // namespace
