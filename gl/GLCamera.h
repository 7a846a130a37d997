// GLCamera — a look-at camera for the screen and for every window.
//
// The default camera stands at z = 2.4142137 (cot 22.5°) looking at the origin
// with a 45° lens, so that the plane z = 0 shows y from -1 to +1 over the
// target's height. Setup() applies the camera to the current modelview matrix
// and, when the lens differs from the target's, re-applies the target's
// projection. The "last" values are a snapshot taken at each Setup(): hit
// testing uses the camera as the last frame was drawn, not values set since.
//
// Display thread only, except construction (windows may build their camera on
// another thread; nothing here touches GL before Setup()).
#pragma once

#include <atomic>

class GLDC;

class GLCamera {
 public:
  static constexpr float kDistance = 2.4142137f;

  GLCamera();
  ~GLCamera();
  GLCamera(const GLCamera&) = delete;
  GLCamera& operator=(const GLCamera&) = delete;

  // The first camera constructed (the application's screen camera); cleared
  // when that camera is destroyed.
  static std::atomic<GLCamera*> gCam;
  static GLCamera* GetMainCamera() { return gCam.load(std::memory_order_acquire); }

  // Each stores the vector and marks the camera dirty only when it differs.
  GLCamera* Position(float x, float y, float z);
  GLCamera* LookAt(float x, float y, float z);
  GLCamera* UpVector(float x, float y, float z);
  // Stored only when greater than 0.
  void Lens(float angle);
  void Reset() { dirty_ = true; }
  void Setup();

  // The render target whose projection this camera drives (the main
  // environment at construction).
  void SetTarget(GLDC* target) { target_ = target; }
  GLDC* GetTarget() const { return target_; }

  const float* GetPosition() const { return pos_; }
  const float* GetLookAt() const { return look_; }
  const float* GetUpVector() const { return up_; }
  float GetAngle() const { return angle_; }
  const float* GetLastPosition() const { return lastPos_; }
  const float* GetLastLookAt() const { return lastLook_; }
  const float* GetLastUpVector() const { return lastUp_; }
  float GetLastAngle() const { return lastAngle_; }

  bool IsDirty() const { return dirty_; }
  // Column-major rotation part of the view (valid after Setup()).
  const float* GetViewMatrix() const { return matrix_; }

  // The look-at rotation for (position, look-at point, up vector), column-major,
  // without the translation (the one gluLookAt builds before it translates).
  static void BuildLookAt(const float pos[3], const float look[3], const float up[3], float out[16]);

 private:
  float matrix_[16];
  float angle_ = 45.0f;
  float lastPos_[3] = {0.0f, 0.0f, kDistance};
  float pos_[3] = {0.0f, 0.0f, kDistance};
  float look_[3] = {0.0f, 0.0f, 0.0f};
  float lastLook_[3] = {0.0f, 0.0f, 0.0f};
  float up_[3] = {0.0f, 1.0f, 0.0f};
  float lastUp_[3] = {0.0f, 1.0f, 0.0f};
  float lastAngle_ = 45.0f;
  void changed();

  bool dirty_ = true;
  GLDC* target_ = nullptr;
};
