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
#include "base/VRedraw.h"
#include "elements/HXCamera.h"
#include "elements/HXChrTemp.h"
#include "elements/HXChrThermo.h"
#include "elements/HXOnOff.h"
#include "elements/HXRGB.h"
#include "video/GLVideo.h"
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
    HXMenu* menu = OpenDemoMenu();
    if (!menu) return nullptr;
    hxdemo::Stop();
    return WaitFor([&] { return Still(menu); }) ? menu : nullptr;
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
  // With OXA_GALLERY_DIR set, the frame as a PNG there, to look at.
  static void Keep(const FrameImage& f, const std::string& name) {
    const char* dir = std::getenv("OXA_GALLERY_DIR");
    if (!dir || !*dir) return;
    SavePng(f,
            std::string(dir) + "/" + name + "_" + std::to_string(e2e::kStageW) + "x" + std::to_string(e2e::kStageH) +
                ".png",
            nullptr);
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
  Keep(f, "focus_ring");
}

// The weekly program fills the width of its window, and where that holds two
// portrait rows or more its hours stand side by side in reading order.
TEST_F(Cells, TheWeeklyProgramUsesTheWindowsWidth) {
  HXMenu* menu = StartDemo();
  ASSERT_NE(menu, nullptr);
  HXWindow* win = Open(menu, 1, -1, 5);  // Heating, its "Weekly program" row
  ASSERT_NE(win, nullptr);
  struct Seen {
    GLRect list, thermo, h0, h1, h23;
  } s = Locked([&] {
    Seen out{};
    HXWList* list = win->GetList();
    auto* t = list ? dynamic_cast<HXChrThermo*>(list->GetRow(0)->GetControl()) : nullptr;
    if (!t) return out;
    out = {list->GetScreenRect(), t->GetScreenRect(), t->GetHour(0)->GetScreenRect(), t->GetHour(1)->GetScreenRect(),
           t->GetHour(23)->GetScreenRect()};
    return out;
  });
  ASSERT_GT(s.thermo.Width(), 0) << "no weekly program in the window";
  EXPECT_EQ(s.thermo.left, s.list.left);
  EXPECT_EQ(s.thermo.right, s.list.right) << "the program ends short of its window";
  const int least = HXDEF::hxrow_min_width;
  if (s.list.Width() >= 2 * least) {
    EXPECT_EQ(s.h1.top, s.h0.top) << "the second hour is not beside the first";
    EXPECT_EQ(s.h1.left, s.h0.right);
    EXPECT_GE(s.h0.Width(), least) << "an hour narrower than a portrait row";
    EXPECT_EQ(s.h23.right, s.thermo.right) << "the hours end short of the program";
  } else {
    EXPECT_EQ(s.h1.top, s.h0.bottom) << "a portrait program stacks its hours";
    EXPECT_EQ(s.h0.Width(), s.thermo.Width());
  }
  ASSERT_TRUE(e2e::Display::Get().Rest());
  const FrameImage f = e2e::Display::Get().NextFrame();
  Keep(f, "weekly_program");
  if (s.list.Width() < 2 * least) return;
  // What the user sees: the second hour's blue track in the window's right half.
  const float k = e2e::kStageScale;
  const int x0 = int((s.list.left + s.list.Width() / 2) * k), x1 = int(s.list.right * k) - 1;
  double best = 0;
  for (int y = int(s.h0.top * k); y < int(s.h0.bottom * k); ++y) best = std::max(best, AccentShare(f, x0, y, x1, y));
  EXPECT_GT(best, 0.2) << "no slider in the right half of the window";
}

// The RGB lamp of the living room fills the cell its row has, with the margin
// of a portrait row: its colour strip reaches the cell's right end.
TEST_F(Cells, TheLampFillsItsCell) {
  HXMenu* menu = StartDemo();
  ASSERT_NE(menu, nullptr);
  HXWindow* win = Open(menu, 0, 0);  // Rooms, Living room
  ASSERT_NE(win, nullptr);
  struct Seen {
    GLRect row, lamp;
  } s = Locked([&] {
    Seen out{};
    HXWList* list = win->GetList();
    for (size_t i = 0; list && i < list->GetRowCount(); ++i)
      if (auto* lamp = dynamic_cast<HXRGB*>(list->GetRow(i)->GetControl()))
        out = {list->GetRow(i)->GetScreenRect(), lamp->GetScreenRect()};
    return out;
  });
  ASSERT_GT(s.lamp.Width(), 0) << "no lamp in the living room";
  const int margin = HXDEF::hxrow_min_width - HXDEF::hxrgb_width;
  EXPECT_GE(s.lamp.left, s.row.left);
  EXPECT_GE(s.lamp.right, s.row.right - std::max(margin, 4)) << "the lamp ends short of its cell";
  EXPECT_LE(s.lamp.right, s.row.right);
  // Reveal the lamp's strip and read it near its right end: a strong colour.
  ASSERT_TRUE(e2e::Display::Get().Rest());
  const FrameImage f = e2e::Display::Get().NextFrame();
  Keep(f, "lamp");
  const int stripY = s.lamp.top + HXDEF::hxrgb_saturation_height + 2 + HXDEF::hxrgb_spectrum_height / 2;
  if (stripY < HXDEF::hxstage_height) {
    const float k = e2e::kStageScale;
    const uint8_t* p = f.At(int((s.lamp.right - 12) * k), int(stripY * k));
    ASSERT_NE(p, nullptr);
    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    EXPECT_GT(hi - lo, 80) << "no colour strip at the lamp's right end";
  }
}

// The demo's camera picture is as large as its row holds it, with the clip's
// own shape, whole.
TEST_F(Cells, TheCameraPictureFitsItsRow) {
  HXMenu* menu = StartDemo();
  ASSERT_NE(menu, nullptr);
  HXWindow* win = Open(menu, 4, -1, 1);  // Cameras, its "Entrance camera" row
  ASSERT_NE(win, nullptr);
  HXCamera* cam = nullptr;
  // Frames are asked for while waiting: on a loaded machine at this size the
  // display was seen idle for a minute with the stream open and the row
  // still opening (noted for the display loop); the picture's place is what
  // this test is about.
  const bool playing = WaitFor(
      [&] {
        VRedraw::Mark();
        HXWList* list = win->GetList();
        cam = list && list->GetRowCount() ? dynamic_cast<HXCamera*>(list->GetRow(0)->GetControl()) : nullptr;
        return cam && cam->GetVideo();  // playing: the picture has its place
      },
      60000);
  ASSERT_TRUE(playing) << "the camera never played (state " << Locked([&] { return cam ? cam->GetState() : -9; })
                       << ", stream opened " << Locked([&] { return cam && cam->StreamOpened(); }) << ")";
  struct Seen {
    BiInt size;
    GLRect pic;
    int vw, vh;
  } s = Locked([&] {
    return Seen{cam->GetSize(), cam->PictureRect(), cam->GetVideo()->GetVideoWidth(),
                cam->GetVideo()->GetVideoHeight()};
  });
  ASSERT_GT(s.vw, 0);
  ASSERT_GT(s.vh, 0);
  EXPECT_GE(s.pic.left, 0);
  EXPECT_GE(s.pic.top, 0);
  EXPECT_LE(s.pic.right, s.size.x);
  EXPECT_LE(s.pic.bottom, s.size.y) << "the picture is cut at the top and bottom";
  EXPECT_NEAR(double(s.pic.Width()) / s.pic.Height(), double(s.vw) / s.vh, 0.03) << "the picture is out of shape";
  EXPECT_GE(std::max(double(s.pic.Width()) / s.size.x, double(s.pic.Height()) / s.size.y), 0.98)
      << "the picture is smaller than its row holds";
  Keep(e2e::Display::Get().NextFrame(), "camera");
  // The stream ends with its window, before the program does.
  hx_logout(nullptr);
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_TRUE(HXCamera::WaitVideo());
}

// The heating window's thermostats and drop-down leave their row's title
// readable room: on every stage, the narrow tall one included, the demo's
// short titles show whole beside the control.
TEST_F(Cells, AThermostatLeavesItsTitleRoom) {
  HXMenu* menu = StartDemo();
  ASSERT_NE(menu, nullptr);
  HXWindow* win = Open(menu, 1);  // Heating
  ASSERT_NE(win, nullptr);
  struct Seen {
    std::wstring title, shown;
    int row, control;
  };
  const std::vector<Seen> rows = Locked([&] {
    std::vector<Seen> out;
    HXWList* list = win->GetList();
    for (size_t i = 0; list && i < list->GetRowCount(); ++i) {
      HXWElement* r = list->GetRow(i);
      const int kind = r->GetListElement()->element.type;
      if (kind != HXET_THERMO && kind != HXET_DROPDOWN) continue;
      out.push_back({r->GetListElement()->name, r->GetShownTitle(), r->GetSize().x, r->GetControl()->GetSize().x});
    }
    return out;
  });
  ASSERT_FALSE(rows.empty()) << "no thermostat in the heating window";
  ASSERT_TRUE(e2e::Display::Get().Rest());
  Keep(e2e::Display::Get().NextFrame(), "heating");
  for (const Seen& s : rows) EXPECT_EQ(s.shown, s.title) << "row " << s.row << " px, control " << s.control << " px";
}
