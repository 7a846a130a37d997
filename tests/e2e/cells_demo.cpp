// The demo's elements in the cells of the window's layout, built once per
// window size and scale (tests/e2e/CMakeLists.txt): the keyboard's focus ring
// shows whole on a row's switch; on a landscape stage the weekly program, the
// RGB lamp and the camera use the width of their cell; on a narrow tall stage
// a row's title keeps readable room beside its control.
#include "e2e/E2EProgram.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/HXDemoHome.h"
#include "elements/HXCamera.h"
#include "elements/HXChrTemp.h"
#include "elements/HXChrThermo.h"
#include "elements/HXOnOff.h"
#include "elements/HXRGB.h"
#include "ui/HXKeyNav.h"
#include "ui/HXMenu.h"
#include "ui/HXScrollPanel.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"

#define Cells OXA_CELLS  // one test name per size

namespace {

using e2e::Locked;
using e2e::WaitFor;

constexpr uint8_t kAccent[3] = {0x32, 0xA0, 0xFF};

class Cells : public e2e::Program {
 protected:
  // DEMO on the welcome window; the main menu once it stands still. The
  // simulated home holds still at its start values.
  HXMenu* StartDemo() {
    if (!hx_write_settings(work_ + kSettingsFileName, HXSettings())) return nullptr;
    hx_open(&raster);
    HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
    if (!wlc || !WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; })) return nullptr;
    ClickWindow(Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
    if (!testwait::Eventually([] { return hxdemo::Running(); }, std::chrono::seconds(10),
                              std::chrono::milliseconds(1)))
      return nullptr;
    hxdemo::Stop();
    HXMenu* menu = WaitMenu();
    if (!menu || !WaitFor([&] { return Still(menu); })) return nullptr;
    return menu;
  }
  static bool Still(HXMenu* menu) {
    return GLWindow::WinExist(menu) && !menu->Animating() && (!HXMenu::gMenu || !HXMenu::gMenu->Animating()) &&
           (!HXMenu::gWin || (HXMenu::gWin->GetCreated() && HXMenu::gWin->GetVisible()));
  }
  // Opens the window of a main-menu icon (through a submenu icon when
  // `sub` >= 0, then through a row that opens a further window when `row` >=
  // 0); the window once it has come in.
  HXWindow* Open(HXMenu* menu, int icon, int sub = -1, int row = -1) {
    if (!ClickIcon(menu, icon)) return nullptr;
    if (sub >= 0) {
      if (!WaitFor([&] { return HXMenu::gMenu && Still(menu); })) return nullptr;
      if (!ClickIcon(Locked([] { return HXMenu::gMenu; }), sub)) return nullptr;
    }
    if (!WaitFor([&] { return HXMenu::gWin && Still(menu); })) return nullptr;
    HXWindow* first = Locked([] { return HXMenu::gWin; });
    if (row < 0) return first;
    const BiInt at = Locked([&] {
      const GLRect r = first->GetList()->GetRow(static_cast<size_t>(row))->GetScreenRect();
      return BiInt(r.left + 30, (r.top + r.bottom) / 2);  // the title, not the control
    });
    Click(at.x, at.y);
    if (!WaitFor([&] { return HXMenu::gWin && HXMenu::gWin != first && Still(menu); })) return nullptr;
    return Locked([] { return HXMenu::gWin; });
  }
  void Tab() {
    Ev()->_fireKeyDown(48, nullptr, L"\t", 0);
    Ev()->_fireKeyUp(48, nullptr, L"\t", 0);
    ASSERT_TRUE(e2e::DisplayCaughtUp()) << "the key was not dispatched";
  }
  // Share of the frame's pixels on a line from (x0, y0) to (x1, y1), device
  // pixels, within a few steps of the accent colour.
  static double AccentShare(const FrameImage& f, int x0, int y0, int x1, int y1) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    int hits = 0;
    for (int i = 0; i < n; ++i) {
      const int x = x0 + (x1 - x0) * i / std::max(1, n - 1), y = y0 + (y1 - y0) * i / std::max(1, n - 1);
      const uint8_t* p = f.At(x, y);
      if (p && std::abs(p[0] - kAccent[0]) <= 24 && std::abs(p[1] - kAccent[1]) <= 24 &&
          std::abs(p[2] - kAccent[2]) <= 24)
        ++hits;
    }
    return double(hits) / double(n);
  }
};

}  // namespace

// Tab to the switch of the heating window's "Weekly program" row: each of the
// ring's four sides shows in the frame, around what the row shows of the
// control.
TEST_F(Cells, TheFocusRingOnARowSwitchIsWhole) {
  HXMenu* menu = StartDemo();
  ASSERT_NE(menu, nullptr);
  HXWindow* win = Open(menu, 1);  // Heating
  ASSERT_NE(win, nullptr);
  HXOnOff* target = Locked([&]() -> HXOnOff* {
    HXWList* list = win->GetList();
    for (size_t i = 0; list && i < list->GetRowCount(); ++i)
      if (auto* s = dynamic_cast<HXOnOff*>(list->GetRow(i)->GetControl()))
        if (list->GetRow(i)->GetListElement()->window) return s;
    return nullptr;
  });
  ASSERT_NE(target, nullptr) << "no row with a switch that opens a window";
  for (int i = 0; i < 12 && Locked([] { return hxkeynav::Focused(); }) != target; ++i) Tab();
  ASSERT_EQ(Locked([] { return hxkeynav::Focused(); }), target) << "Tab never reached the row's switch";
  ASSERT_TRUE(e2e::Display::Get().Rest());
  const FrameImage f = e2e::Display::Get().NextFrame();
  ASSERT_FALSE(f.Empty());

  // What the row shows of the control: the ring goes round that.
  const GLRect shown = Locked([&] {
    const GLRect c = target->GetScreenRect(), r = target->GetParent()->GetScreenRect();
    return GLRect{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                  std::min(c.bottom, r.bottom)};
  });
  ASSERT_GT(shown.Width(), 8);
  ASSERT_GT(shown.Height(), 8);
  const float k = e2e::kStageScale;
  auto dev = [k](int v) { return int(std::lround(v * k)); };
  // A line a logical pixel inside each edge (the ring is two wide), short of the corners.
  const int l = dev(shown.left) + dev(1), t = dev(shown.top) + dev(1);
  const int r = dev(shown.right) - 1 - dev(1), b = dev(shown.bottom) - 1 - dev(1);
  const int in = dev(4);
  const struct {
    const char* side;
    int x0, y0, x1, y1;
  } sides[] = {{"top", l + in, t, r - in, t},
               {"bottom", l + in, b, r - in, b},
               {"left", l, t + in, l, b - in},
               {"right", r, t + in, r, b - in}};
  for (const auto& s : sides)
    EXPECT_GT(AccentShare(f, s.x0, s.y0, s.x1, s.y1), 0.9)
        << "the ring's " << s.side << " side is missing (control " << shown.left << "," << shown.top << " "
        << shown.Width() << "x" << shown.Height() << ")";
  if (const char* dir = std::getenv("OXA_GALLERY_DIR")) {
    SavePng(f, std::string(dir) + "/focus_ring_" + std::to_string(e2e::kStageW) + "x" + std::to_string(e2e::kStageH) +
                   ".png",
            nullptr);
  }
}
