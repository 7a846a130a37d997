// Frames shown by parts, read back from the X server. These run alone: the
// X server's picture is compared with what was drawn, and a loaded machine
// (other tests drawing on the same display) made them miss frames.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "gl/GLEnv.h"
#include "gl/GLG.h"
#include "gl/GLObj.h"
#include "gl/GLStats.h"
#include "support/GLTestContext.h"
#include "support/Waits.h"
#include "DisplayEnvFixture.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's native accessors (its native header needs X extension headers that
// nothing else here does).
extern "C" {
Display* glfwGetX11Display(void);
::Window glfwGetX11Window(GLFWwindow* window);
}

// Where the window system can copy part of the back buffer to the screen, a
// frame that changed a little is shown by copying that part alone. What the
// screen shows is read back from the X server itself: the copy must reach
// it, only the changed part may be copied, and a window whose content the
// desktop lost shows whole again on the next frame, even one that changed
// nothing.
namespace {

constexpr int kPw = 64, kPh = 48;

// Clears and fills the frame's stage: blue, with a green square where given.
void DrawPresentFrame(GLEnv& env, bool square) {
  env.Clear();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kPw, 0, kPh, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  auto fill = [](float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) {
    const float v[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
    GLObj quad;
    quad.SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_V2F);
    glColor4ub(r, g, b, 255);
    quad.Draw();
  };
  fill(0, 0, kPw, kPh, 0, 0, 255);
  if (square) fill(10, 10, 18, 18, 0, 255, 0);
  env.Swap();
}

// A window of the test's own, bound as the stage with partial redraw, shown
// on the X server; what the server shows is read back from it.
class PresentTest : public DisplayEnvTest {
 protected:
  void TearDown() override {
    // However the test ends, the window is let go before it is destroyed.
    if (env_) env_->SetWindow(nullptr);
    shown_.reset();
    unsetenv("OXA_PRESENT_PROBE");
    DisplayEnvTest::TearDown();
  }
  // False where this window system cannot show part of a frame.
  bool Show() {
    shown_ = std::make_unique<GLTestContext>(kPw, kPh, "oxa present test");
    EXPECT_TRUE(shown_->Ok()) << shown_->Error();
    if (!shown_->Ok()) return false;
    env_->SetWindow(shown_.get());
    if (!shown_->CanPresentRects()) return false;
    GLStageGeometry g;
    g.logicalWidth = g.deviceWidth = g.windowWidth = kPw;
    g.logicalHeight = g.deviceHeight = g.windowHeight = kPh;
    env_->SetStage(g);
    env_->SetClearMode(GL_COLOR_BUFFER_BIT);
    env_->SetDepthTest(false);
    env_->SetPartialRedraw(true);
    x_ = glfwGetX11Display();
    xw_ = glfwGetX11Window(shown_->GetWindow().Handle());
    EXPECT_TRUE(testwait::Eventually([&] {
      shown_->PumpEvents(0.01);
      XWindowAttributes a;
      return XGetWindowAttributes(x_, xw_, &a) && a.map_state == IsViewable;
    })) << "the window never showed";
    shown_->PumpEvents(0.05);  // the expose that showing it brings
    return true;
  }
  // What the X server shows at a pixel (from the top-left), as 0xRRGGBB.
  unsigned long Screen(int px, int py) {
    XImage* img = XGetImage(x_, xw_, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    const unsigned long v = XGetPixel(img, 0, 0) & 0xffffff;
    XDestroyImage(img);
    return v;
  }
  // A swap or a copy reaches the X server's picture in its own time: waited for.
  bool Shows(int px, int py, unsigned long colour) {
    return testwait::Eventually([&] { return Screen(px, py) == colour; }, std::chrono::seconds(2));
  }
  // The window painted over behind the program's back (no expose).
  void PaintOver() {
    GC gc = XCreateGC(x_, xw_, 0, nullptr);
    XSetForeground(x_, gc, BlackPixel(x_, DefaultScreen(x_)));
    XFillRectangle(x_, xw_, gc, 0, 0, kPw, kPh);
    XFreeGC(x_, gc);
    XSync(x_, False);
  }
  static constexpr unsigned long kBlue = 0x0000ff, kGreen = 0x00ff00, kBlack = 0x000000;
  // The square's centre, from the top: it is drawn from y 10 to 18 from the bottom.
  static constexpr int kSx = 14, kSy = kPh - 14;
  std::unique_ptr<GLTestContext> shown_;
  Display* x_ = nullptr;
  ::Window xw_ = 0;
};

TEST_F(PresentTest, AFrameShowsByPartsAndAnUncoveredWindowWhole) {
  if (!Show()) GTEST_SKIP() << "this window system cannot show part of a frame";
  DrawPresentFrame(*env_, false);
  ASSERT_TRUE(Shows(40, 30, kBlue)) << "the first frame shows whole";

  // Only the square that the next frame changes may be copied over the
  // painted-over window.
  PaintOver();
  const GLStats::Counts before = GLStats::Current();
  DrawPresentFrame(*env_, true);
  const GLStats::Counts d = GLStats::Since(before, GLStats::Current());
  EXPECT_EQ(d.presents, 1u);
  EXPECT_EQ(d.presentedPixels, 64u) << "the 8 x 8 square alone";
  EXPECT_TRUE(Shows(kSx, kSy, kGreen));
  EXPECT_EQ(Screen(40, 30), kBlack) << "outside the square nothing was copied";

  // The desktop lost what the window showed: the next frame, though it
  // changes nothing, shows it whole.
  XClearArea(x_, xw_, 0, 0, 0, 0, True);
  XSync(x_, False);
  shown_->PumpEvents(0.05);
  DrawPresentFrame(*env_, true);
  EXPECT_TRUE(Shows(kSx, kSy, kGreen));
  EXPECT_TRUE(Shows(40, 30, kBlue));
}

// Where copying part of a frame does not show on the window (here the test
// of the copies is told to fail), frames are swapped whole from then on, the
// frame the test was made with included, and the frame's repaint stays
// limited to what changed.
TEST_F(PresentTest, AFailedTestOfTheCopiesSwapsEveryFrameWhole) {
  setenv("OXA_PRESENT_PROBE", "fail", 1);
  if (!Show()) GTEST_SKIP() << "this window system cannot show part of a frame";
  DrawPresentFrame(*env_, false);
  ASSERT_TRUE(Shows(40, 30, kBlue));
  for (bool square : {true, false, true}) {
    SCOPED_TRACE(square ? "the square shown" : "the square gone");
    // What a frame shows outside its change tells whether it was swapped whole.
    PaintOver();
    const GLStats::Counts before = GLStats::Current();
    DrawPresentFrame(*env_, square);
    const GLStats::Counts d = GLStats::Since(before, GLStats::Current());
    EXPECT_EQ(d.presents, 0u) << "nothing is shown by parts";
    EXPECT_EQ(d.repaintedPixels, 64u) << "only the square is repainted";
    EXPECT_TRUE(Shows(kSx, kSy, square ? kGreen : kBlue));
    EXPECT_TRUE(Shows(40, 30, kBlue)) << "the frame is shown whole";
  }
  EXPECT_FALSE(shown_->CanPresentRects());
}

}  // namespace
