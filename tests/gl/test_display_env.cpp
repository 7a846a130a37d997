// The screen environment, the camera and the GL state cache on a real
// (hidden, software-rendered) context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLG.h"
#include "gl/GLObj.h"
#include "gl/GLStats.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/Waits.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's native accessors (its native header needs X extension headers that
// nothing else here does).
extern "C" {
Display* glfwGetX11Display(void);
::Window glfwGetX11Window(GLFWwindow* window);
}

namespace {

// These tests need their environment to be the main one, the first made.
// The process's stage (support/GLScene.h, kept for the whole run) may exist
// already, made by a test that ran earlier: it is taken aside for the test
// and bound again after it, whatever order the tests run in.
class DisplayEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    aside_ = GLEnv::gGLEnv.exchange(nullptr);
    ctx_ = std::make_unique<GLTestContext>(80, 40);
    ASSERT_TRUE(ctx_->Ok()) << ctx_->Error();
    env_ = std::make_unique<GLEnv>();
    ASSERT_EQ(GLEnv::GetMainEnv(), env_.get()) << "another environment is still alive";
  }
  void TearDown() override {
    if (env_) env_->SetWindow(nullptr);
    env_.reset();
    if (!aside_) return;
    GLEnv::gGLEnv.store(aside_);
    // Its context current again, and the GL state as the state cache, reset
    // by the binding, says it is.
    if (GLSurface* w = aside_->GetWin()) {
      const bool depth = aside_->GetDepthTest();
      aside_->SetWindow(w);
      aside_->SetDepthTest(depth);
      glDisable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 0);
      glDisable(GL_SCISSOR_TEST);
      glDisable(GL_NORMALIZE);
      glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
  }
  GLEnv* aside_ = nullptr;
  std::unique_ptr<GLTestContext> ctx_;
  std::unique_ptr<GLEnv> env_;
};

TEST_F(DisplayEnvTest, WaitEnviromentReturnsOnceAWindowIsBound) {
  env_->SetWaitPollForTest(1000, 5);
  EXPECT_FALSE(env_->WaitEnviroment()) << "nothing bound: gives up after its polls";

  env_->SetWaitPollForTest(1000, 10000);
  std::thread display([&] {
    env_->SetWindow(ctx_.get());
    env_->SetWindow(nullptr);  // releases the context; ready stays set
  });
  EXPECT_TRUE(env_->WaitEnviroment());
  display.join();
  EXPECT_TRUE(env_->IsReady());
}

TEST_F(DisplayEnvTest, BindingSetsViewportProjectionAndDefaults) {
  env_->SetWindow(ctx_.get());
  const GLDCSize size = env_->GetContextSize();
  EXPECT_EQ(size.width, 80u);
  EXPECT_EQ(size.height, 40u);
  EXPECT_EQ(GLEnv::MainSize().width, 80u);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 80);
  EXPECT_EQ(viewport[3], 40);
  float proj[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  const float cot = 1.0f / std::tan(22.5f * static_cast<float>(M_PI) / 180.0f);
  EXPECT_NEAR(proj[5], cot, 1e-4);         // 45° lens
  EXPECT_NEAR(proj[0], cot / 2.0f, 1e-4);  // aspect 2
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(GLG::gLDepth_test);
  GLint align = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  EXPECT_EQ(align, 1);
  EXPECT_EQ(env_->GetClearMode(), unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

  env_->SetWindow(nullptr);
  EXPECT_EQ(env_->GetWin(), nullptr);
  EXPECT_TRUE(env_->IsReady());
  env_.reset();
  EXPECT_EQ(GLEnv::MainSize().width, 0u) << "no environment reads as a 0 x 0 screen";
}

TEST_F(DisplayEnvTest, CachedFlagsDriveTheirOwnCapability) {
  env_->SetWindow(ctx_.get());
  struct Case {
    void (*set)(bool);
    GLenum cap;
    const bool* mirror;
  } cases[] = {
      {&GLG::SetTexture2D, GL_TEXTURE_2D, &GLG::gLTex2DEnabled},
      {&GLG::SetDepthTest, GL_DEPTH_TEST, &GLG::gLDepth_test},
      {&GLG::SetNormalize, GL_NORMALIZE, &GLG::gLNormalize},
      {&GLG::SetScissorTest, GL_SCISSOR_TEST, &GLG::gLScissor_test},
  };
  for (const Case& c : cases) {
    for (bool on : {true, false, true, false}) {
      c.set(on);
      EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, on) << c.cap;
      EXPECT_EQ(*c.mirror, on);
    }
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  GLG::BindTexture2D(tex);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), tex);
  GLG::BindTexture2D(0);
  glDeleteTextures(1, &tex);
  GLG::SetTexEnvMode(static_cast<float>(GL_REPLACE));
  GLfloat mode = 0;
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, static_cast<float>(GL_REPLACE));
  GLG::SetTexEnvMode(static_cast<float>(GL_MODULATE));
}

// With the default camera the plane z = 0 spans y -1..+1 over the height and
// x -aspect..+aspect over the width: a quad over its lower half covers exactly
// the lower half of the pixels.
TEST_F(DisplayEnvTest, DefaultCameraMapsSceneUnitsOntoTheStage) {
  env_->SetWindow(ctx_.get());
  env_->SetDepthTest(false);
  GLCamera cam;
  cam.Setup();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 0, 0, 1);
  const float quad[] = {-2, -1, 0, 2, -1, 0, -2, 0, 0, 2, 0, 0};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  const FrameImage f = CaptureFrame();
  ASSERT_EQ(f.height, 40);
  EXPECT_EQ(f.At(0, 19)[0], 0) << "upper half stays clear";
  EXPECT_EQ(f.At(79, 19)[0], 0);
  EXPECT_EQ(f.At(0, 20)[0], 255) << "lower half is covered";
  EXPECT_EQ(f.At(79, 39)[0], 255);
}

TEST_F(DisplayEnvTest, CameraRebuildsOnlyOnChangeAndSnapshotsAtSetup) {
  env_->SetWindow(ctx_.get());
  GLCamera cam;
  EXPECT_EQ(cam.GetTarget(), env_.get());
  cam.Setup();
  EXPECT_FALSE(cam.IsDirty());
  cam.Position(0, 0, GLCamera::kDistance);  // the value it already has
  EXPECT_FALSE(cam.IsDirty());

  cam.Position(3, 0, 0)->LookAt(0, 0, 0);
  EXPECT_TRUE(cam.IsDirty());
  EXPECT_EQ(cam.GetLastPosition()[0], 0.0f) << "the snapshot is the last drawn frame's";
  cam.Setup();
  EXPECT_EQ(cam.GetLastPosition()[0], 3.0f);

  // The look-at point lands straight ahead at the camera's distance, and the
  // up vector points up on the screen.
  float mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  auto eye = [&](float x, float y, float z, int row) {
    return mv[row] * x + mv[4 + row] * y + mv[8 + row] * z + mv[12 + row];
  };
  EXPECT_NEAR(eye(0, 0, 0, 0), 0.0f, 1e-5);
  EXPECT_NEAR(eye(0, 0, 0, 1), 0.0f, 1e-5);
  EXPECT_NEAR(eye(0, 0, 0, 2), -3.0f, 1e-5);
  EXPECT_GT(eye(3, 1, 0, 1), 0.5f);

  // A different lens re-applies the target's projection.
  cam.Lens(90.0f);
  cam.Lens(-5.0f);  // ignored
  EXPECT_EQ(cam.GetAngle(), 90.0f);
  cam.Setup();
  EXPECT_EQ(env_->GetLensAngle(), 90.0f);
  float proj[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  EXPECT_NEAR(proj[5], 1.0f, 1e-4);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

// --- frames shown by parts ---
//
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

}  // namespace

TEST_F(DisplayEnvTest, AFrameShowsByPartsAndAnUncoveredWindowWhole) {
  auto shown = std::make_unique<GLTestContext>(kPw, kPh, "oxa present test");
  ASSERT_TRUE(shown->Ok()) << shown->Error();
  env_->SetWindow(shown.get());
  // However the test ends, the window is let go before it is destroyed.
  struct Release {
    GLEnv* env;
    ~Release() { env->SetWindow(nullptr); }
  } release{env_.get()};
  if (!shown->CanPresentRects()) GTEST_SKIP() << "this window system cannot show part of a frame";
  GLStageGeometry g;
  g.logicalWidth = g.deviceWidth = g.windowWidth = kPw;
  g.logicalHeight = g.deviceHeight = g.windowHeight = kPh;
  env_->SetStage(g);
  env_->SetClearMode(GL_COLOR_BUFFER_BIT);
  env_->SetDepthTest(false);
  env_->SetPartialRedraw(true);

  Display* x = glfwGetX11Display();
  const ::Window xw = glfwGetX11Window(shown->GetWindow().Handle());
  ASSERT_TRUE(testwait::Eventually([&] {
    shown->PumpEvents(0.01);
    XWindowAttributes a;
    return XGetWindowAttributes(x, xw, &a) && a.map_state == IsViewable;
  })) << "the window never showed";
  shown->PumpEvents(0.05);  // the expose that showing it brings

  // What the X server shows at a pixel (from the top-left), as 0xRRGGBB.
  auto screen = [&](int px, int py) {
    XImage* img = XGetImage(x, xw, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    const unsigned long v = XGetPixel(img, 0, 0) & 0xffffff;
    XDestroyImage(img);
    return v;
  };
  const unsigned long blue = 0x0000ff, green = 0x00ff00, black = 0x000000;
  // The square's centre, from the top: it is drawn from y 10 to 18 from the bottom.
  const int sx = 14, sy = kPh - 14;

  // A swap or a copy reaches the X server's picture in its own time: waited for.
  auto shows = [&](int px, int py, unsigned long colour) {
    return testwait::Eventually([&] { return screen(px, py) == colour; }, std::chrono::seconds(2));
  };

  DrawPresentFrame(*env_, false);
  ASSERT_TRUE(shows(40, 30, blue)) << "the first frame shows whole";

  // The screen painted over behind the program's back (no expose): only the
  // square that the next frame changes may be copied over it.
  GC gc = XCreateGC(x, xw, 0, nullptr);
  XSetForeground(x, gc, BlackPixel(x, DefaultScreen(x)));
  XFillRectangle(x, xw, gc, 0, 0, kPw, kPh);
  XFreeGC(x, gc);
  XSync(x, False);
  const GLStats::Counts before = GLStats::Current();
  DrawPresentFrame(*env_, true);
  const GLStats::Counts d = GLStats::Since(before, GLStats::Current());
  EXPECT_EQ(d.presents, 1u);
  EXPECT_EQ(d.presentedPixels, 64u) << "the 8 x 8 square alone";
  EXPECT_TRUE(shows(sx, sy, green));
  EXPECT_EQ(screen(40, 30), black) << "outside the square nothing was copied";

  // The desktop lost what the window showed: the next frame, though it
  // changes nothing, shows it whole.
  XClearArea(x, xw, 0, 0, 0, 0, True);
  XSync(x, False);
  shown->PumpEvents(0.05);
  DrawPresentFrame(*env_, true);
  EXPECT_TRUE(shows(sx, sy, green));
  EXPECT_TRUE(shows(40, 30, blue));
}

// Where copying part of a frame does not show on the window (here the test
// of the copies is told to fail), frames are swapped whole from then on, the
// frame the test was made with included, and the frame's repaint stays
// limited to what changed.
TEST_F(DisplayEnvTest, AFailedTestOfTheCopiesSwapsEveryFrameWhole) {
  setenv("OXA_PRESENT_PROBE", "fail", 1);
  auto shown = std::make_unique<GLTestContext>(kPw, kPh, "oxa present test");
  ASSERT_TRUE(shown->Ok()) << shown->Error();
  env_->SetWindow(shown.get());
  // However the test ends, the window is let go before it is destroyed.
  struct Release {
    GLEnv* env;
    ~Release() {
      env->SetWindow(nullptr);
      unsetenv("OXA_PRESENT_PROBE");
    }
  } release{env_.get()};
  if (!shown->CanPresentRects()) GTEST_SKIP() << "this window system cannot show part of a frame";
  GLStageGeometry g;
  g.logicalWidth = g.deviceWidth = g.windowWidth = kPw;
  g.logicalHeight = g.deviceHeight = g.windowHeight = kPh;
  env_->SetStage(g);
  env_->SetClearMode(GL_COLOR_BUFFER_BIT);
  env_->SetDepthTest(false);
  env_->SetPartialRedraw(true);

  Display* x = glfwGetX11Display();
  const ::Window xw = glfwGetX11Window(shown->GetWindow().Handle());
  ASSERT_TRUE(testwait::Eventually([&] {
    shown->PumpEvents(0.01);
    XWindowAttributes a;
    return XGetWindowAttributes(x, xw, &a) && a.map_state == IsViewable;
  })) << "the window never showed";
  shown->PumpEvents(0.05);
  auto screen = [&](int px, int py) {
    XImage* img = XGetImage(x, xw, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    const unsigned long v = XGetPixel(img, 0, 0) & 0xffffff;
    XDestroyImage(img);
    return v;
  };
  // Painted over behind the program's back before each frame: what a frame
  // shows outside its change tells whether it was swapped whole.
  auto paintOver = [&] {
    GC gc = XCreateGC(x, xw, 0, nullptr);
    XSetForeground(x, gc, BlackPixel(x, DefaultScreen(x)));
    XFillRectangle(x, xw, gc, 0, 0, kPw, kPh);
    XFreeGC(x, gc);
    XSync(x, False);
  };
  const unsigned long blue = 0x0000ff, green = 0x00ff00;
  const int sx = 14, sy = kPh - 14;
  // A swap reaches the X server's picture in its own time: waited for.
  auto shows = [&](int px, int py, unsigned long colour) {
    return testwait::Eventually([&] { return screen(px, py) == colour; }, std::chrono::seconds(2));
  };

  DrawPresentFrame(*env_, false);
  ASSERT_TRUE(shows(40, 30, blue));
  for (bool square : {true, false, true}) {
    SCOPED_TRACE(square ? "the square shown" : "the square gone");
    paintOver();
    const GLStats::Counts before = GLStats::Current();
    DrawPresentFrame(*env_, square);
    const GLStats::Counts d = GLStats::Since(before, GLStats::Current());
    EXPECT_EQ(d.presents, 0u) << "nothing is shown by parts";
    EXPECT_EQ(d.repaintedPixels, 64u) << "only the square is repainted";
    EXPECT_TRUE(shows(sx, sy, square ? green : blue));
    EXPECT_TRUE(shows(40, 30, blue)) << "the frame is shown whole";
  }
  EXPECT_FALSE(shown->CanPresentRects());
}
