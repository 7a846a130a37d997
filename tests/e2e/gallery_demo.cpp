// The README's gallery: the demo as the program shows it (DEMO chosen on the
// welcome window, windows opened from the menu by clicks), one PNG per
// screen. Built twice: on the 320 × 480 stage (every window of the demo) and
// on the tall panel's 480 × 800 stage (one window). scripts/gallery.sh runs
// both with OXA_GALLERY_DIR set; without it the screens are only visited.
#include "e2e/E2EProgram.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "support/FrameCapture.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"

#if OXA_STAGE_HEIGHT > 640
#define Gallery GalleryTall  // one test name per size
#endif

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
};

class Gallery : public Program {
 protected:
  std::string Size() const { return std::to_string(e2e::kStageW) + "x" + std::to_string(e2e::kStageH); }
  void Save(const std::string& name) {
    const FrameImage f = e2e::Display::Get().NextFrame();
    ASSERT_FALSE(f.Empty()) << name;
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
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Still(menu); }));
  Save("menu");

  // The demo's main menu: Rooms (a submenu), Heating, Scenes, Security,
  // Cameras, Energy, Garden, Music.
  const std::vector<Shot> all = {
      {"living_room", 0, 0, -1},    {"kitchen", 0, 1, -1},    {"bedroom", 0, 2, -1},   {"heating", 1, -1, -1},
      {"weekly_program", 1, -1, 5}, {"scenes", 2, -1, -1},    {"security", 3, -1, -1}, {"cameras", 4, -1, -1},
      {"energy", 5, -1, -1},        {"garden", 6, -1, -1, 5}, {"music", 7, -1, -1, 5},
  };
  const std::vector<Shot> tall = {{"living_room", 0, 0, -1}};
  for (const Shot& s : e2e::kStageH > 640 ? tall : all) Take(menu, s);
}

}  // namespace
