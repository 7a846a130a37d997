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
#include "DisplayEnvFixture.h"

namespace {

// Both waits depend on the poll limit. The first has nothing bound and can only end by running
// out, so its limit is 5. The second gets 10000, so a display thread that is slow to start does
// not fail it.
TEST_F(DisplayEnvTest, WaitEnviromentReturnsOnceAWindowIsBound) {
  env_->SetWaitPollForTest(1000, 5);
  EXPECT_FALSE(env_->WaitEnviroment()) << "nothing bound: gives up after its polls";

  env_->SetWaitPollForTest(1000, 10000);
  std::thread display([&] {
    // A GL context can be current on only one thread at a time, so this thread must let it go
    // before it ends. TearDown later works on the same environment from the main thread.
    env_->SetWindow(ctx_.get());
    env_->SetWindow(nullptr);  // releases the context; ready stays set
  });
  // The wait may start before the bind, between the two calls or after the release, and must
  // succeed in each case. A fatal assertion here would return before the join, and destroying a
  // joinable std::thread ends the process.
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
  // A perspective matrix holds cot(angle / 2) at [5] and that value divided by the aspect at [0].
  // Here cot(22.5°) is about 2.414, and 80 / 40 gives 2.414 / 2 = 1.207.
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
  // GL starts with an alignment of 4, which would expect padding after pixel rows whose byte
  // length is not a multiple of 4.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  EXPECT_EQ(align, 1);
  EXPECT_EQ(env_->GetClearMode(), unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

  env_->SetWindow(nullptr);
  EXPECT_EQ(env_->GetWin(), nullptr);
  EXPECT_TRUE(env_->IsReady());
  // The fixture has taken any earlier stage aside, so no main environment is left after this.
  // TearDown accepts the null env_.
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
    // Binding leaves the depth test on, so its first round sets a value it already has. GL and the
    // mirror must agree after such a repeat as well as after a real change.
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
  // Unbound through the cache before the delete: deleting a bound texture resets GL's binding
  // without telling the cache, and GL may hand the same name out again.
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
  // Only the colour buffer is cleared below, so depth must play no part in what is drawn.
  env_->SetDepthTest(false);
  GLCamera cam;
  cam.Setup();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 0, 0, 1);
  // The strip runs over x -2..+2, the full width at aspect 2, and y -1..0.
  const float quad[] = {-2, -1, 0, 2, -1, 0, -2, 0, 0, 2, 0, 0};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  const FrameImage f = CaptureFrame();
  ASSERT_EQ(f.height, 40);
  // Captured rows count from the top, so y = 0 falls between rows 19 and 20 of 40.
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
  // The Setup above took its snapshot at x = 0; the move to 3 shows there only after the next
  // Setup.
  EXPECT_EQ(cam.GetLastPosition()[0], 0.0f) << "the snapshot is the last drawn frame's";
  cam.Setup();
  EXPECT_EQ(cam.GetLastPosition()[0], 3.0f);

  // The look-at point lands straight ahead at the camera's distance, and the
  // up vector points up on the screen.
  float mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  // GL matrices are stored by column, so one row's terms lie 4 apart. Rows 0, 1 and 2 give the
  // eye-space x, y and z.
  auto eye = [&](float x, float y, float z, int row) {
    return mv[row] * x + mv[4 + row] * y + mv[8 + row] * z + mv[12 + row];
  };
  EXPECT_NEAR(eye(0, 0, 0, 0), 0.0f, 1e-5);
  EXPECT_NEAR(eye(0, 0, 0, 1), 0.0f, 1e-5);
  // Eye space looks down negative z, so a target 3 units ahead is at -3.
  EXPECT_NEAR(eye(0, 0, 0, 2), -3.0f, 1e-5);
  // This point is one unit above the camera itself, so its eye y is 1 when the view is upright.
  EXPECT_GT(eye(3, 1, 0, 1), 0.5f);

  // A different lens re-applies the target's projection.
  cam.Lens(90.0f);
  cam.Lens(-5.0f);  // ignored
  EXPECT_EQ(cam.GetAngle(), 90.0f);
  cam.Setup();
  EXPECT_EQ(env_->GetLensAngle(), 90.0f);
  float proj[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  // Half of 90° is 45°, whose cotangent is 1.
  EXPECT_NEAR(proj[5], 1.0f, 1e-4);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace
