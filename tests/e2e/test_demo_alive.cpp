// The demo lives: its rows start with values, and with nothing touched the
// simulated home moves them (DEMO → Energy: "Power now" changes by itself).
#include "e2e/E2EProgram.h"

#include <chrono>

#include "app/HXDemoHome.h"
#include "ui/HXWElement.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class DemoAlive : public Session {
 protected:
  HXMenu* OpenDemo() {
    HXSettings st;  // the welcome window
    EXPECT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
    hx_open(&raster);
    HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
    if (!wlc) return nullptr;
    GLWindow* demo = nullptr;
    if (!WaitFor([&] {
          hxshell::WinLock lock;
          return (demo = wlc->GetButton(HXWWelcome::kDemo)) != nullptr;
        }))
      return nullptr;
    ClickWindow(demo);
    return WaitMenu();
  }
  // The screen rectangle of the row titled `title` in the open window.
  static GLRect RowTitled(const std::wstring& title) {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* row = dynamic_cast<HXWElement*>(w))
        if (row->GetListElement() && title == row->GetListElement()->name &&
            row->GetPendingState() != GLWindow::kDestroyPending)
          return row->GetScreenRect();
    return GLRect{-1, -1, -1, -1};
  }
  GLRect OpenWindowRow(HXMenu* menu, int icon, const std::wstring& title) {
    GLRect row{-1, -1, -1, -1};
    // A drag up the menu brings a lower icon into sight, as a user would.
    const BiInt centre = e2e::Locked([&] { return e2e::Centre(menu); });
    for (int turn = 0; turn < 6; ++turn) {
      if (WaitFor([&] { return e2e::IconPoint(menu, icon).x >= 0; }, turn == 0 ? 200 : 2000)) break;
      Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(centre.x, 400), 0);
      for (int y = 390; y >= 200; y -= 10) Ev()->_fireMouseMove(BiInt(centre.x, y), 1);
      Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(centre.x, 200), 0);
      EXPECT_TRUE(e2e::DisplayCaughtUp());
    }
    if (!ClickIcon(menu, icon)) {
      SavePng(e2e::Display::Get().NextFrame(), std::string(OXA_BUILD_DIR) + "/demo_menu_noicon.png", nullptr);
      return row;
    }
    if (!WaitFor([&] { return e2e::WindowIn(menu); })) return row;
    WaitFor([&] {
      row = RowTitled(title);
      return row.left >= 0 && row.right <= 320;
    });
    return row;
  }
  // The right half of a row, where an information row draws its value.
  static std::vector<uint8_t> ValueArea(const FrameImage& f, const GLRect& row) {
    std::vector<uint8_t> out;
    for (int y = row.top + 2; y < row.bottom - 2; ++y)
      for (int x = (row.left + row.right) / 2; x < row.right; ++x)
        if (const uint8_t* p = f.At(x, y)) out.insert(out.end(), p, p + 3);
    return out;
  }
  // Pixels bright enough to be text on the dark rows.
  static int TextPixels(const std::vector<uint8_t>& area) {
    int n = 0;
    for (size_t i = 0; i + 2 < area.size(); i += 3)
      if (area[i] + area[i + 1] + area[i + 2] > 300) ++n;
    return n;
  }
};

TEST_F(DemoAlive, PowerNowChangesWithNothingTouched) {
  HXMenu* menu = OpenDemo();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(WaitFor([] { return hxdemo::Running(); })) << "the simulation's timer runs while the demo does";
  // Energy is the sixth icon of the demo's root menu.
  const GLRect row = OpenWindowRow(menu, 5, L"Power now");
  ASSERT_GE(row.left, 0) << "no \"Power now\" row";
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const std::vector<uint8_t> first = ValueArea(e2e::Display::Get().NextFrame(), row);
  EXPECT_GT(TextPixels(first), 20) << "the row shows a value from the start";
  // From here on nothing is touched: a frame the loop draws by itself and
  // shows another reading is the simulation at work. Bounded at 15 s (the
  // appliances cycle within 12).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  bool changed = false;
  while (!changed && std::chrono::steady_clock::now() < deadline) {
    e2e::Display::Get().Arm();
    FrameImage f;
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (!e2e::Display::Get().Take(&f, std::max(1, left))) break;
    const std::vector<uint8_t> now = ValueArea(f, row);
    changed = now != first && TextPixels(now) > 20;
    if (changed) SavePng(f, std::string(OXA_BUILD_DIR) + "/demo_energy_alive.png", nullptr);
  }
  EXPECT_TRUE(changed) << "\"Power now\" did not change within 15 s";

  // The demo ends with its logout: the timer stops.
  hx_logout(nullptr);
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_FALSE(hxdemo::Running());
}

TEST_F(DemoAlive, ASceneSwitchesWhatItNames) {
  HXMenu* menu = OpenDemo();
  ASSERT_NE(menu, nullptr);
  // Scenes is the third icon; its last row says which scene is active.
  const GLRect evening = OpenWindowRow(menu, 2, L"Evening");
  ASSERT_GE(evening.left, 0) << "no \"Evening\" row";
  const GLRect active = RowTitled(L"Active scene");
  ASSERT_GE(active.left, 0);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const std::vector<uint8_t> before = ValueArea(e2e::Display::Get().NextFrame(), active);
  // The scene's key sits at the right end of its row.
  Click(evening.right - 30, (evening.top + evening.bottom) / 2);
  std::vector<uint8_t> after;
  EXPECT_TRUE(testwait::Eventually(
      [&] {
        after = ValueArea(e2e::Display::Get().NextFrame(), active);
        return after != before;
      },
      std::chrono::seconds(5), std::chrono::milliseconds(50)))
      << "\"Active scene\" still shows the same after the scene was pressed";
  SavePng(e2e::Display::Get().NextFrame(), std::string(OXA_BUILD_DIR) + "/demo_scene_evening.png", nullptr);
}

TEST_F(DemoAlive, HeatingShowsTheOutsideTemperature) {
  HXMenu* menu = OpenDemo();
  ASSERT_NE(menu, nullptr);
  // Heating is the second icon.
  const GLRect row = OpenWindowRow(menu, 1, L"Outside");
  ASSERT_GE(row.left, 0) << "no \"Outside\" row";
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const FrameImage f = e2e::Display::Get().NextFrame();
  EXPECT_GT(TextPixels(ValueArea(f, row)), 20) << "the outside temperature's row is empty";
  SavePng(f, std::string(OXA_BUILD_DIR) + "/demo_heating.png", nullptr);
}

}  // namespace
