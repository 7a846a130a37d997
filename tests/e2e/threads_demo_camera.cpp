// The demo's camera in the running program: DEMO on the welcome window, the
// Cameras window from the menu, its "Entrance camera" row opens the camera
// window, which plays the clip shipped with the program (no network); then
// logging out while it plays closes its stream.
#include "e2e/E2EProgram.h"

#include "elements/HXCamera.h"
#include "ui/HXMenuLayout.h"
#include "ui/HXWElement.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class DemoCamera : public Session {
 protected:
  // Frames uploaded by the first live camera (-1: none), under the window lock.
  static long Uploads() {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* c = dynamic_cast<HXCamera*>(w))
        if (c->GetPendingState() != GLWindow::kDestroyPending) return long(c->GetUploadCount());
    return -1;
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
};

TEST_F(DemoCamera, PlaysTheShippedClipThenLogoutClosesIt) {
  HXSettings st;  // the welcome window
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  // The welcome window's buttons are made on the display thread: read them under the window lock.
  GLWindow* demo = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    hxshell::WinLock lock;
    return (demo = wlc->GetButton(HXWWelcome::kDemo)) != nullptr;
  }));
  ClickWindow(demo);
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(vglobe::gdemo);

  // The fifth icon of the demo's root menu: Cameras.
  ASSERT_TRUE(ClickIcon(menu, 4));
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); })) << "the Cameras window did not come in";
  GLRect row{-1, -1, -1, -1};
  ASSERT_TRUE(WaitFor([&] {
    row = RowTitled(L"Entrance camera");
    return row.left >= 0 && row.left < 320;
  }));
  Click(row.left + 40, (row.top + row.bottom) / 2);

  ASSERT_TRUE(WaitFor([] { return Uploads() >= 10; }, 20000)) << "uploads " << Uploads();
  const FrameImage first = e2e::Display::Get().NextFrame();
  const long seen = Uploads();
  ASSERT_TRUE(WaitFor([&] { return Uploads() >= seen + 10; }, 10000));
  const FrameImage later = e2e::Display::Get().NextFrame();
  EXPECT_NE(first.rgba, later.rgba) << "the clip moves";
  SavePng(later, std::string(OXA_BUILD_DIR) + "/demo_camera_screen.png", nullptr);
  EXPECT_EQ(HXCamera::VideoCount(), 1);

  // The logout path the settings window's button takes (its button sits
  // under the narrowed menu while a window is open).
  hx_logout(nullptr);
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_EQ(Uploads(), -1) << "the camera window is gone";
  EXPECT_TRUE(HXCamera::WaitVideo());
  EXPECT_EQ(HXCamera::VideoCount(), 0);
}

}  // namespace
