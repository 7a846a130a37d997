// The display environment's tests: their environment is the main one.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "gl/GLEnv.h"
#include "support/GLTestContext.h"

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

}  // namespace
