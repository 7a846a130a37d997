// Frames that repaint only what changed give the very frame a full repaint
// gives: the window of value rows, changed the ways a user and the server
// change it, each frame read back and compared with the same frame repainted
// whole; the counters say what was rendered and repainted.
#include <gtest/gtest.h>

#include <functional>

#include "ValuesScene.h"
#include "elements/HXMessageBox.h"
#include "elements/HXSlider.h"
#include "gl/GLEnv.h"
#include "gl/GLStats.h"
#include "support/GLScene.h"

namespace {

// Checks partial repainting by drawing each scene change twice, first as an ordinary frame and
// then after a forced full redraw, and comparing the two images byte for byte. The counters of the
// first frame are held against limits for each case. The cases share one scene and run in order,
// so each starts from what the previous one left.
class PartialFrames : public valuestest::Scene {
 protected:
  GLEnv& Env() { return stagetest::Stage::Get().Scene().Env(); }
  struct Result {
    FrameImage partial, full;
    GLStats::Counts counts;
  };
  Result FrameBothWays() {
    Result r;
    // The counters are read around the first frame only, before the readback and the forced
    // redraw, so the full repaint never counts against a case's limits.
    const GLStats::Counts before = GLStats::Current();
    Frame();
    r.counts = GLStats::Since(before, GLStats::Current());
    r.partial = Read();
    Env().ForceFullRedraw();
    Frame();
    r.full = Read();
    return r;
  }
};

TEST_F(PartialFrames, EachChangeGivesTheFullFrame) {
  HXSlider* slider = Control<HXSlider>(valuestest::kSlider);
  ASSERT_NE(slider, nullptr);
  const GLRect sliderRect = ControlRect(valuestest::kSlider);
  const GLRect rowRect = RowAt(valuestest::kSlider)->GetScreenRect();
  // The middle of the grab as long as it stands at the slider's left end.
  const BiInt grab(sliderRect.left + slider->GrabWidth() / 2, (sliderRect.top + sliderRect.bottom) / 2);
  // Captured by reference and moved by the drag cases: the press is at grab, the moves reach
  // grab.x + 9 and + 18, and the release happens at + 18.
  BiInt p = grab;
  const long long stage = (long long)stagetest::kStageWidth * stagetest::kStageHeight;
  const long long row = (long long)(rowRect.right - rowRect.left) * (rowRect.bottom - rowRect.top);
  struct Case {
    const char* what;
    std::function<void()> change;
    // Both limits are upper bounds; with the whole stage allowed, only the image comparison is
    // strict about pixels.
    long long maxRepainted;  // pixels
    uint64_t maxRenders;     // row targets rendered
  } cases[] = {
      {"nothing", [] {}, 0, 0},
      {"a dimmer is taken", [&] { Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0); }, row, 1},
      {"and dragged a step",
       [&] {
         p.x += 9;
         Ev()->_fireMouseMove(p, 1);
       },
       row, 1},
      {"and another",
       [&] {
         p.x += 9;
         Ev()->_fireMouseMove(p, 1);
       },
       row, 1},
      {"and let go", [&] { Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0); }, row, 1},
      {"the server sets the dimmer", [&] { ServerFloat(601, 80.0f); }, row, 1},
      {"the list scrolls a step", [&] { Ev()->_fireMouseWheel(At(valuestest::kShutter, 4), 0, -1.0f, 0); }, stage, 1},
      {"a window opens over the list",
       [&] {
         auto* w = new HXWindow(FindWindow(100), 200, 300, 90, 120, nullptr, nullptr);
         (void)w;
       },
       stage, 20},
      {"a notice appears", [&] { new HXMessageBox(280, 160, 20, 160, L"Notice", L"The boiler needs water"); }, stage,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const Result r = FrameBothWays();
    // Two empty images would compare equal, so a failed readback must stop here.
    ASSERT_FALSE(r.partial.Empty());
    EXPECT_EQ(r.partial.rgba, r.full.rgba) << "the partial frame differs from the full one";
    EXPECT_LE((long long)r.counts.repaintedPixels, c.maxRepainted);
    EXPECT_LE(r.counts.targetRenders, c.maxRenders);
    // A limit of zero pixels also demands zero draw calls.
    if (c.maxRepainted == 0) {
      EXPECT_EQ(r.counts.drawCalls, 0u) << "nothing is drawn when nothing changes";
    }
  }
}

}  // namespace
