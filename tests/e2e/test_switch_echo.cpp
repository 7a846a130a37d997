// A change the user makes waits for the server: the row shows its amber bar
// from the press until the server's echo, and only then.
#include "e2e/E2EProgram.h"
#include "elements/HXOnOff.h"
#include "ui/HXWElement.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class SwitchEcho : public Session {
 protected:
  // The screen rectangle of the row under the point.
  GLRect RowAt(const BiInt& p) {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* row = dynamic_cast<HXWElement*>(w)) {
        const GLRect r = row->GetScreenRect();
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return r;
      }
    return GLRect{-1, -1, -1, -1};
  }
  // Whether the row's left edge is drawn amber in the next frame.
  static bool BarShown(const GLRect& row) {
    const FrameImage f = e2e::Display::Get().NextFrame();
    const uint8_t* px = f.At(row.left, (row.top + row.bottom) / 2);
    return px && px[0] > 220 && px[1] > 160 && px[1] < 235 && px[2] < 60;
  }
  // The on/off control of the row titled `title`, or null.
  static HXOnOff* SwitchTitled(const std::wstring& title) {
    return e2e::Locked([&]() -> HXOnOff* {
      for (GLWindow* w : GLWindow::GetWindowsArray())
        if (auto* row = dynamic_cast<HXWElement*>(w))
          if (row->GetListElement() && title == row->GetListElement()->name &&
              row->GetPendingState() != GLWindow::kDestroyPending)
            return dynamic_cast<HXOnOff*>(row->GetControl());
      return nullptr;
    });
  }
  // Not under the window lock (as WaitFor would poll): the display thread
  // needs it to draw the frame looked at.
  static bool BarShownWithin(const GLRect& row, bool shown, int ms) {
    return testwait::Eventually([&] { return BarShown(row) == shown; }, std::chrono::milliseconds(ms));
  }
};

}  // namespace

TEST_F(SwitchEcho, PendingBarShowsFromThePressUntilTheEcho) {
  StartSim();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  const GLRect wr = OpenLightsWindow(menu);
  ASSERT_GE(wr.left, 0);
  const BiInt sw = FirstSwitch(wr);
  const GLRect row = RowAt(sw);
  ASSERT_GE(row.left, 0) << "no row under the switch";
  EXPECT_FALSE(BarShown(row)) << "a row nobody touched is not waiting";

  ASSERT_TRUE(sim_.Control("hold on"));
  ASSERT_GE(sim_.WaitForLine("control hold on"), 0);
  const size_t mark = sim_.LineCount();
  Click(sw.x, sw.y);
  ASSERT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=5 value=01", 5000, mark), 0);
  ASSERT_GE(sim_.WaitForLine("echo held sid=5", 5000, mark), 0);
  EXPECT_TRUE(BarShownWithin(row, true, 2000)) << "the change is not shown as waiting";
  // Still waiting after later news from the server: a device changes the
  // next row's parameter, which arrives after everything the server sent
  // before it. Once that row shows it, the first row is still waiting:
  // nothing but its own echo clears it.
  HXOnOff* kitchen = SwitchTitled(L"Kitchen");
  ASSERT_NE(kitchen, nullptr) << "no switch in the second row";
  ASSERT_FALSE(e2e::Locked([&] { return kitchen->GetValue(); }));
  ASSERT_TRUE(sim_.Control("set 6 01"));
  ASSERT_TRUE(WaitFor([&] { return kitchen->GetValue(); })) << "the other row never took the server's value";
  EXPECT_TRUE(BarShown(row));

  ASSERT_TRUE(sim_.Control("hold off"));
  EXPECT_TRUE(BarShownWithin(row, false, 3000)) << "the echo did not clear the waiting state";
}
