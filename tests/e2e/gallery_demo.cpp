// The README's gallery and the demo's reference images: the demo as the
// program shows it (DEMO chosen on the welcome window, windows opened from
// the menu by clicks, an open drop-down, a notice), one PNG per screen. Built
// once per window size and scale (tests/e2e/CMakeLists.txt). Every screen is
// compared with its reference image of that size.
// A stage drawn at a scale other than 1 for the same 320 × 480 layout,
// scaled back down, matches the 1 × reference in layout: nothing drawn at
// the wrong size or place. scripts/gallery.sh runs them with OXA_GALLERY_DIR
// set, which also writes every screen as a PNG.
#include "e2e/E2EProgram.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/HXDemoHome.h"
#include "elements/HXComboWin.h"
#include "elements/HXDropDown.h"
#include "elements/HXOnOff.h"
#include "support/FrameCapture.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"

#define Gallery OXA_GALLERY  // one test name per size

namespace {

using e2e::Program;
using e2e::WaitFor;

// One screen: an icon of the main menu, then (optionally) an icon of the
// submenu it opens, then (optionally) a row of the window that opens a
// further window. Icons below the plain menu's first screen are clicked in the
// narrowed strip, once the window of `via` has made it.
struct Shot {
  const char* name;
  int icon;
  int subIcon;
  int row;
  int via = -1;
  int dropDown = -1;  // a row whose drop-down is opened
};

// `f` scaled down by `k` (area average over each target pixel's footprint).
FrameImage ScaledDown(const FrameImage& f, float k) {
  FrameImage m;
  m.width = int(std::lround(f.width / k));
  m.height = int(std::lround(f.height / k));
  m.rgba.resize(size_t(m.width) * m.height * 4);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const float x0 = x * k, x1 = (x + 1) * k, y0 = y * k, y1 = (y + 1) * k;
      float sum[4] = {0, 0, 0, 0}, weight = 0;
      for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < f.height; ++sy)
        for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < f.width; ++sx) {
          const float w =
              (std::min(x1, sx + 1.0f) - std::max(x0, float(sx))) * (std::min(y1, sy + 1.0f) - std::max(y0, float(sy)));
          for (int c = 0; c < 4; ++c) sum[c] += w * f.At(sx, sy)[c];
          weight += w;
        }
      for (int c = 0; c < 4; ++c)
        m.rgba[(size_t(y) * m.width + x) * 4 + c] = uint8_t(std::lround(weight > 0 ? sum[c] / weight : 0));
    }
  return m;
}

// The share of 4 x 4 blocks whose mean colour differs between two frames of
// one layout by more than text rasterised for another size moves it: a
// panel drawn at the wrong size or place changes whole blocks.
double LayoutDifference(const FrameImage& a, const FrameImage& b) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  constexpr int kBlock = 4;
  long off = 0, blocks = 0;
  for (int by = 0; by + kBlock <= a.height; by += kBlock)
    for (int bx = 0; bx + kBlock <= a.width; bx += kBlock) {
      ++blocks;
      for (int c = 0; c < 3; ++c) {
        int sa = 0, sb = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) {
            sa += a.At(x, y)[c];
            sb += b.At(x, y)[c];
          }
        if (std::abs(sa - sb) > 24 * kBlock * kBlock) {
          ++off;
          break;
        }
      }
    }
  return double(off) / double(blocks);
}

class Gallery : public Program {
 protected:
  std::string Size() const { return std::to_string(e2e::kStageW) + "x" + std::to_string(e2e::kStageH); }
  // No control of the open window is cut: each lies across inside its row,
  // and an on/off element's window holds its whole picture.
  static void NothingCut(const std::string& name) {
    e2e::Locked([&] {
      HXWindow* w = HXMenu::gWin;
      if (!w || !w->GetList()) return 0;
      for (size_t i = 0; i < w->GetList()->GetRowCount(); ++i) {
        HXWElement* row = w->GetList()->GetRow(i);
        HXWListElement* c = row ? row->GetControl() : nullptr;
        if (!c) continue;
        const GLRect r = row->GetScreenRect(), k = c->GetScreenRect();
        // Across: a control's window may stand taller than its row (its
        // picture is centred in it), never wider.
        EXPECT_TRUE(k.left >= r.left && k.right <= r.right)
            << name << ": the control of row " << i << " reaches out of its row";
        if (auto* onOff = dynamic_cast<HXOnOff*>(c)) {
          EXPECT_GE(c->GetSize().x, onOff->PictureWidth()) << name << ": row " << i << " cuts its picture";
        }
      }
      return 0;
    });
  }
  void Save(const std::string& name) {
    // A frame of the stage at rest: nothing on it still moves or fades (a
    // playing camera never rests: its frame is taken after the wait).
    e2e::Display::Get().Rest();
    const FrameImage f = e2e::Display::Get().NextFrame();
    ASSERT_FALSE(f.Empty()) << name;
    NothingCut(name);
    // A window open takes the width beside the strip: with it, the content
    // spans at least 90 % of any stage.
    const GLRect win = e2e::Locked([] { return HXMenu::gWin ? HXMenu::gWin->GetScreenRect() : GLRect{}; });
    if (win.right > 0) {
      EXPECT_GE(win.right, HXDEF::hxstage_width * 9 / 10) << name << ": the window ends at " << win.right;
    }
    if (OXA_GALLERY_REFS) {
      EXPECT_TRUE(golden::MatchesGolden("gallery", name + "_" + Size(), f, 12));
    }
    if (e2e::kStageScale != 1.0f && HXDEF::hxstage_width == 320 && HXDEF::hxstage_height == 480) {
      // The same layout as at 1 x.
      FrameImage one;
      std::string error;
      ASSERT_TRUE(LoadPng(golden::GoldenPath("gallery", name + "_320x480"), &one, &error)) << error;
      const double off = LayoutDifference(ScaledDown(f, e2e::kStageScale), one);
      EXPECT_LT(off, 0.02) << name << ": " << off * 100 << " % of the scaled-down frame differs from 1 x";
    }
    const char* dir = std::getenv("OXA_GALLERY_DIR");
    if (!dir || !*dir) return;
    std::string error;
    const std::string path = std::string(dir) + "/" + name + "_" + Size() + ".png";
    EXPECT_TRUE(SavePng(f, path, &error)) << path << ": " << error;
  }
  // Nothing moves: no window or submenu coming or going.
  static bool Still(HXMenu* menu) {
    return GLWindow::WinExist(menu) && !menu->Animating() && (!HXMenu::gMenu || !HXMenu::gMenu->Animating()) &&
           (!HXMenu::gWin || (HXMenu::gWin->GetCreated() && HXMenu::gWin->GetVisible()));
  }
  // Back to the plain main menu.
  void Home(HXMenu* menu) {
    for (int i = 0; i < 4; ++i) {
      if (e2e::Locked([] { return !HXMenu::gWin && !HXMenu::gMenu; })) break;
      ClickWindow(e2e::Locked([&] { return static_cast<GLWindow*>(menu->GetBack()); }));
      ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
    }
    ASSERT_TRUE(WaitFor([&] { return !HXMenu::gWin && !HXMenu::gMenu && Still(menu) && menu->GetRect().left > 0; }));
  }
  void Take(HXMenu* menu, const Shot& s) {
    SCOPED_TRACE(s.name);
    HXWindow* before = nullptr;
    if (s.via >= 0) {
      ASSERT_TRUE(ClickIcon(menu, s.via));
      ASSERT_TRUE(WaitFor([&] { return HXMenu::gWin && Still(menu); }));
      before = e2e::Locked([] { return HXMenu::gWin; });
    }
    ASSERT_TRUE(ClickIcon(menu, s.icon));
    if (s.subIcon >= 0) {
      ASSERT_TRUE(WaitFor([&] { return HXMenu::gMenu && Still(menu); }));
      HXMenu* sub = e2e::Locked([] { return HXMenu::gMenu; });
      ASSERT_TRUE(ClickIcon(sub, s.subIcon));
    }
    ASSERT_TRUE(WaitFor([&] { return HXMenu::gWin && HXMenu::gWin != before && Still(menu); }));
    if (s.dropDown >= 0) {
      HXWindow* win = e2e::Locked([] { return HXMenu::gWin; });
      const BiInt at = e2e::Locked([&] {
        auto* dd = dynamic_cast<HXDropDown*>(win->GetList()->GetRow(s.dropDown)->GetControl());
        const GLRect r = dd ? dd->GetScreenRect() : GLRect{};
        return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      });
      Click(at.x, at.y);
      ASSERT_TRUE(WaitFor([] {
        for (GLWindow* w : GLWindow::GetWindowsArray())
          if (auto* c = dynamic_cast<HXComboWin*>(w)) return c->GetCreated() && !c->Animating();
        return false;
      })) << "the drop-down never opened";
      Save(s.name);
      hxshell::OnDisplay([] {
        for (GLWindow* w : GLWindow::GetWindowsArray())
          if (auto* c = dynamic_cast<HXComboWin*>(w)) c->Close();
      });
      ASSERT_TRUE(WaitFor([] {
        for (GLWindow* w : GLWindow::GetWindowsArray())
          if (dynamic_cast<HXComboWin*>(w)) return false;
        return true;
      }));
      Home(menu);
      return;
    }
    if (s.row >= 0) {
      HXWindow* first = e2e::Locked([] { return HXMenu::gWin; });
      const BiInt at = e2e::Locked([&] {
        const GLRect r = first->GetList()->GetRow(s.row)->GetScreenRect();
        return BiInt(r.left + 30, (r.top + r.bottom) / 2);  // the title, not the control
      });
      Click(at.x, at.y);
      ASSERT_TRUE(WaitFor([&] { return HXMenu::gWin && HXMenu::gWin != first && Still(menu); }));
    }
    Save(s.name);
    Home(menu);
  }
};

TEST_F(Gallery, DemoScreens) {
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, HXSettings()));  // the welcome window
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; }));
  Save("welcome");
  ClickWindow(e2e::Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
  // The simulated home holds still at its starting values (its first step
  // comes a second after it starts), so that every picture is the same.
  ASSERT_TRUE(
      testwait::Eventually([] { return hxdemo::Running(); }, std::chrono::seconds(10), std::chrono::milliseconds(1)));
  hxdemo::Stop();
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
  Save("menu");

  // The demo's main menu: Rooms (a submenu), Heating, Scenes, Security,
  // Cameras, Energy, Garden, Music.
  const std::vector<Shot> all = {
      {"living_room", 0, 0, -1}, {"kitchen", 0, 1, -1},        {"bedroom", 0, 2, -1},
      {"heating", 1, -1, -1},    {"weekly_program", 1, -1, 5}, {"scenes", 2, -1, -1},
      {"security", 3, -1, -1},   {"cameras", 4, -1, -1},       {"energy", 5, -1, -1},
      {"garden", 6, -1, -1, 5},  {"music", 7, -1, -1, 5},      {"drop_down_open", 1, -1, -1, -1, 2},
  };
  for (const Shot& s : all) {
    // The narrow check-only stage: the window of every on/off kind.
    if (!OXA_GALLERY_REFS && std::string(s.name) != "living_room") continue;
    Take(menu, s);
  }

  // A notice over the menu.
  hxshell::OnDisplay([] { hx_notice(L"Server Warning", L"The heating circuit reports a low water pressure."); });
  HXMessageBox* box = WaitBox(L"The heating circuit reports a low water pressure.");
  ASSERT_NE(box, nullptr);
  Save("notice");
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
}

}  // namespace
