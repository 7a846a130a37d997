/*
 * Keeps a viewpoint and loads it into OpenGL as a view matrix. The position, look and up setters
 * mark the camera dirty when a vector really changes; Setup applies the lens angle, rebuilds the
 * rotation if dirty and multiplies it in, so it needs a current GL context. A camera created while
 * gCam is empty registers itself there until it is destroyed.
 */
#include "gl/GLCamera.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "base/VRedraw.h"
#include "gl/GLEnv.h"

std::atomic<GLCamera*> GLCamera::gCam{nullptr};

namespace {

bool setVec(float v[3], float x, float y, float z) {
  if (v[0] == x && v[1] == y && v[2] == z) return false;
  v[0] = x;
  v[1] = y;
  v[2] = z;
  return true;
}

void normaliseIfNonZero(float v[3]) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero rather than becoming NaN.
  if (len == 0.0f) return;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

void cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

GLCamera::GLCamera() {
  std::memset(matrix_, 0, sizeof(matrix_));
  matrix_[0] = matrix_[5] = matrix_[10] = matrix_[15] = 1.0f;
  target_ = GLEnv::GetMainEnv();
  if (target_) angle_ = target_->GetLensAngle();
  lastAngle_ = angle_;
  GLCamera* none = nullptr;
  gCam.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

GLCamera::~GLCamera() {
  GLCamera* self = this;
  // Clears gCam only if it still names this camera; another registered camera stays.
  gCam.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void GLCamera::changed() {
  dirty_ = true;
  VRedraw::Mark();  // a scroll or a turn moves a window's camera
}

GLCamera* GLCamera::Position(float x, float y, float z) {
  if (setVec(pos_, x, y, z)) changed();
  return this;
}

GLCamera* GLCamera::LookAt(float x, float y, float z) {
  if (setVec(look_, x, y, z)) changed();
  return this;
}

GLCamera* GLCamera::UpVector(float x, float y, float z) {
  if (setVec(up_, x, y, z)) changed();
  return this;
}

void GLCamera::Lens(float angle) {
  // The angle is only stored; the projection follows at the next Setup. Zero and negative angles
  // are ignored.
  if (angle > 0.0f) angle_ = angle;
}

void GLCamera::BuildLookAt(const float pos[3], const float look[3], const float up[3], float out[16]) {
  // Points from the target back to the camera, since OpenGL looks along negative z. From (0, 0, 5)
  // to the origin with up (0, 1, 0), the result is the identity. An up vector parallel to the view
  // makes side and trueUp zero.
  float forward[3] = {pos[0] - look[0], pos[1] - look[1], pos[2] - look[2]};
  normaliseIfNonZero(forward);
  float side[3];
  cross(up, forward, side);
  normaliseIfNonZero(side);
  float trueUp[3];
  cross(forward, side, trueUp);
  // Rows side, up, forward; OpenGL takes the matrix column-major.
  out[0] = side[0];
  out[4] = side[1];
  out[8] = side[2];
  out[1] = trueUp[0];
  out[5] = trueUp[1];
  out[9] = trueUp[2];
  out[2] = forward[0];
  out[6] = forward[1];
  out[10] = forward[2];
  out[3] = out[7] = out[11] = 0.0f;
  out[12] = out[13] = out[14] = 0.0f;
  out[15] = 1.0f;
}

void GLCamera::Setup() {
  // The projection follows the lens: a different angle re-applies the target's.
  if (target_ && target_->GetLensAngle() != angle_) {
    target_->SetLensAngle(angle_);
    target_->adjustDC();
  }
  if (dirty_) {
    BuildLookAt(pos_, look_, up_, matrix_);
    dirty_ = false;
  }
  glLoadIdentity();
  glMultMatrixf(matrix_);
  // The translation is multiplied in last and so reaches vertices first: they move relative to the
  // camera, then turn.
  glTranslatef(-pos_[0], -pos_[1], -pos_[2]);

  std::memcpy(lastPos_, pos_, sizeof(pos_));
  std::memcpy(lastLook_, look_, sizeof(look_));
  std::memcpy(lastUp_, up_, sizeof(up_));
  lastAngle_ = angle_;
}
