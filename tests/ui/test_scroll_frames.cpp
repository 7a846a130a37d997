// A long list scrolled by the pointer and the wheel: each frame, made by
// copying the list's pixels moved and repainting what the copy cannot give,
// is read back and must be the very frame a whole repaint gives; a scroll
// frame repaints only the strip the move exposed and what lies over the rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "UiScene.h"
#include "gl/GLEnv.h"
#include "gl/GLStats.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"

namespace {

class ScrollFrames : public uitest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    std::string xml =
        "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">Rows</icon>"
        "<window iid=\"3\" pid=\"2\">Forty lights</window>";
    for (int i = 0; i < 40; ++i)
      xml += "<switch iid=\"" + std::to_string(100 + i) + "\" pid=\"3\" sid=\"" + std::to_string(1000 + i) +
             "\">Light " + std::to_string(i + 1) + "</switch>";
    xml += "</main></uinterface>";
    root_ = hx_build_tree(xml.c_str());
    ASSERT_NE(root_, nullptr);
    win_ = new HXWindow(FindWindow(3), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                        HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(3);
    ASSERT_NE(win_->GetList(), nullptr);
  }
  void TearDown() override {
    Scene::TearDown();
    clock_.Uninstall();
  }
  GLEnv& Env() { return uitest::Stage::Get().Scene().Env(); }
  BiInt ListPoint(int fromTop) {
    const GLRect r = win_->GetList()->GetScreenRect();
    return BiInt((r.left + r.right) / 2, r.top + fromTop);
  }

  testclock::Clock clock_;
  HXWindow* win_ = nullptr;
};

TEST_F(ScrollFrames, EachScrollStepGivesTheWholeFrameAndRepaintsOnlyTheStrip) {
  HXWList* list = win_->GetList();
  ASSERT_GT(list->GetTotalHeight(), 4 * list->GetSize().y) << "the list must be long";
  const GLRect area = list->GetScreenRect();
  const int boxW = area.right - area.left, boxH = area.bottom - area.top;
  BiInt p = ListPoint(boxH / 2);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  p.y -= 20;  // past the drag threshold
  Ev()->_fireMouseMove(p, 1);
  Frame();
  auto drag = [&](int dy) {
    return [&, dy] {
      p.y += dy;
      Ev()->_fireMouseMove(p, 1);
    };
  };
  struct Case {
    const char* what;
    std::function<void()> step;
    int moved;  // pixels the rows go up the screen; 0: not a whole-pixel move
  } cases[] = {
      {"dragged up a few pixels", drag(-7), 7},
      {"by one pixel", drag(-1), 1},
      {"down again", drag(5), -5},
      {"by more than a row", drag(-90), 90},
      {"back by more than a row", drag(70), -70},
      {"not at all", [] {}, 0},
      {"let go", [&] { Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0); }, 0},
      {"a wheel notch down", [&] { Ev()->_fireMouseWheel(ListPoint(40), 0, -1.0f, 0); }, 0},
      {"half a notch", [&] { Ev()->_fireMouseWheel(ListPoint(40), 0, -0.5f, 0); }, 0},
      {"a notch up", [&] { Ev()->_fireMouseWheel(ListPoint(40), 0, 1.0f, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.step();
    const GLStats::Counts before = GLStats::Current();
    Frame();
    const GLStats::Counts counts = GLStats::Since(before, GLStats::Current());
    const GLEnv::Shift shift = Env().LastShift();
    const std::vector<GLEnv::Damage> repaints = Env().LastRepaints();
    const FrameImage partial = Read();
    Env().ForceFullRedraw();
    Frame();
    const FrameImage full = Read();
    ASSERT_FALSE(partial.Empty());
    EXPECT_EQ(partial.rgba, full.rgba) << "the copied frame differs from the whole one";
    if (c.moved == 0) continue;
    // The list's box, copied moved (GL's y goes up the screen).
    ASSERT_FALSE(shift.box.Empty()) << "a whole-pixel scroll is copied";
    EXPECT_EQ(shift.dy, c.moved);
    const int h = full.height;
    EXPECT_EQ(shift.box.x0, area.left);
    EXPECT_EQ(shift.box.x1, area.right);
    EXPECT_EQ(shift.box.y0, h - area.bottom);
    EXPECT_EQ(shift.box.y1, h - area.top);
    // Repainted: the exposed strip, the scroll bar's column and the slivers
    // of the window's frame along the box's edges, nothing of the rows that
    // only moved.
    bool strip = false;
    for (const GLEnv::Damage& r : repaints) {
      const bool bottom = c.moved > 0 && r.y0 <= shift.box.y0 && r.y1 >= shift.box.y0 + c.moved;
      const bool top = c.moved < 0 && r.y1 >= shift.box.y1 && r.y0 <= shift.box.y1 + c.moved;
      strip = strip || ((bottom || top) && r.x0 <= shift.box.x0 && r.x1 >= shift.box.x1);
    }
    EXPECT_TRUE(strip) << "the exposed strip is repainted";
    const long long most = (long long)(std::abs(c.moved) + 2) * boxW + 12LL * boxH;
    EXPECT_LE((long long)counts.repaintedPixels, most);
  }
}

}  // namespace
