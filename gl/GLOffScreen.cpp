/*
 * Renders into an OpenGL framebuffer object whose colour lands in a texture. Create works out
 * sizes, extent and frustum, and makeObjects turns them into GL names, either at once or on the
 * first BeginScene. BeginScene saves the matrices and the bound framebuffer and suspends
 * recording; EndScene undoes this, so the two must be paired. Free drops the GL names but keeps
 * the stored size, so a later BeginScene can build the objects again.
 */
#include "gl/GLOffScreen.h"

#include <cmath>

#include "gl/GLDrawState.h"
#include "gl/GLObj.h"
#include "gl/GLRelease.h"
#include "gl/GLTex.h"

namespace {
// Turns a full opening angle in degrees into half of it in radians, as the tangent in
// computeFrustum needs.
constexpr float kHalfDegToRad = 0.008726646f;  // pi / 360
constexpr float kNear = 0.1f;
constexpr float kFar = 500.0f;

// glGetError gives back one error flag per call, so it is called until none is left.
void drainErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}
}  // namespace

GLOffScreen::GLOffScreen() : format_(GL_RGBA) {
  camera_.SetTarget(this);
}

GLOffScreen::~GLOffScreen() {
  Free();
}

void GLOffScreen::Free() {
  if ((depthBuffer_ || framebuffer_ || texture_) && !glrelease::ContextCurrent()) {
    // Too late to delete them: the names are dropped (and counted).
    glrelease::NoteReleasedWithoutContext();
    // Forgotten before the name is zeroed, while gls can still be told which texture went.
    gls::ForgetTexture(texture_);
    depthBuffer_ = framebuffer_ = texture_ = 0;
  }
  if (depthBuffer_) {
    GLuint id = depthBuffer_;
    glDeleteRenderbuffers(1, &id);
    depthBuffer_ = 0;
  }
  if (framebuffer_) {
    GLuint id = framebuffer_;
    glDeleteFramebuffers(1, &id);
    framebuffer_ = 0;
  }
  if (texture_) {
    GLuint id = texture_;
    gls::ForgetTexture(id);
    glDeleteTextures(1, &id);
    texture_ = 0;
  }
  created_ = false;
}

bool GLOffScreen::Create(unsigned w, unsigned h) {
  return Create(w, h, false, GL_RGBA, false);
}

// Half the height of the near plane is tan(angle / 2) * near: 90 degrees gives 0.1, and an aspect
// of 1.5 then makes right 0.15. Only the numbers are stored; LoadProjection hands them to GL.
void GLOffScreen::computeFrustum() {
  const float top = std::tan(angle_ * kHalfDegToRad) * kNear;
  const float right = top * aspect_;
  frustum_[0] = -right;
  frustum_[1] = right;
  frustum_[2] = -top;
  frustum_[3] = top;
  frustum_[4] = kNear;
  frustum_[5] = kFar;
}

bool GLOffScreen::Create(unsigned w, unsigned h, bool depth, unsigned format, bool deferred) {
  Free();
  // Cleared before the size check, so that after a zero size BeginScene refuses instead of
  // building from the previous size.
  sized_ = false;
  if (w == 0 || h == 0) return false;
  setContextSize(w, h);
  // Laid out in logical pixels, drawn at the device's: the texture holds the
  // window at the stage's scale.
  deviceW_ = GLEnv::DeviceSize(w, false);
  deviceH_ = GLEnv::DeviceSize(h, true);
  texW_ = GLTex::NextPow2(deviceW_);
  texH_ = GLTex::NextPow2(deviceH_);
  // The share of the texture that is drawn on: 300 x 200 device pixels in a 512 x 256 texture give
  // about 0.586 and 0.781.
  texU_ = float(deviceW_) / float(texW_);
  texV_ = float(deviceH_) / float(texH_);
  aspect_ = float(w) / float(h);
  computeFrustum();
  depth_ = depth;
  format_ = format;
  sized_ = true;
  if (deferred) return true;
  return makeObjects();
}

bool GLOffScreen::makeObjects() {
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  framebuffer_ = fb;
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  if (depth_) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    depthBuffer_ = rb;
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(texW_),
                          static_cast<GLsizei>(texH_));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  texture_ = tex;
  gls::BindTexture(tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Null data reserves storage without filling it, so the texels are undefined until something is
  // drawn. format_ serves as internal and as pixel format and must be valid as both.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format_), static_cast<GLsizei>(texW_), static_cast<GLsizei>(texH_),
               0, format_, GL_UNSIGNED_BYTE, nullptr);
  drainErrors();
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  drainErrors();
  // Checked while the new framebuffer is still bound, since the status is that of the current
  // binding.
  const bool complete = tex != 0 && fb != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, GLEnv::GetMainFrameBuffer());
  if (complete) {
    created_ = true;
    return true;
  }
  Free();
  drainErrors();
  setContextSize(0, 0);
  texU_ = texV_ = 1.0f;
  aspect_ = 1.0f;
  // With the size forgotten, BeginScene returns false from now on rather than trying again each
  // frame; only another Create can revive the target.
  sized_ = false;
  return false;
}

// Each false return comes before the first push, so a failed call leaves no matrix to pop.
bool GLOffScreen::BeginScene() {
  if (!created_) {
    if (!sized_ || !makeObjects()) return false;
  }
  if (!texture_) return false;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // A target rendered while another one is (a cached row inside a window that
  // renders off-screen) hands drawing back to that one, not to the screen.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  previousFramebuffer_ = static_cast<unsigned>(previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // What is drawn here goes into the target now, even while the screen's
  // frame is being recorded; and whoever draws the target sees new pixels.
  GLObj::SuspendRecord();
  gls::TextureWritten(texture_);
  glViewport(0, 0, static_cast<GLsizei>(deviceW_), static_cast<GLsizei>(deviceH_));
  LoadProjection();
  camera_.Setup();
  return true;
}

void GLOffScreen::EndScene() {
  if (!texture_) return;
  GLObj::ResumeRecord();
  glBindFramebuffer(GL_FRAMEBUFFER, previousFramebuffer_);
  previousFramebuffer_ = GLEnv::GetMainFrameBuffer();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  const GLDCSize screen = GLEnv::MainSize();
  GLEnv::Viewport(0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height));
}

// Leaves the modelview matrix selected, so that the camera setup following it in BeginScene does
// not alter the projection.
void GLOffScreen::LoadProjection() const {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(frustum_[0], frustum_[1], frustum_[2], frustum_[3], frustum_[4], frustum_[5]);
  glMatrixMode(GL_MODELVIEW);
}

// Replaces the current projection without pushing it, so a new angle_ or aspect_ takes effect
// within a running scene.
void GLOffScreen::adjustDC() {
  glViewport(0, 0, static_cast<GLsizei>(deviceW_), static_cast<GLsizei>(deviceH_));
  computeFrustum();
  LoadProjection();
}
