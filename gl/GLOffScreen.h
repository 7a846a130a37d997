// GLOffScreen — a render target backed by a framebuffer object, a colour texture and
// (optionally) a 16-bit depth renderbuffer. Every window owns one: it holds the
// window's projection and camera and, when the window draws off-screen, the texture
// the window's content is rendered into.
//
// The size is given in the stage's logical pixels and the target is made at the
// device's (GLEnv::DeviceSize). The texture is the power-of-two size that holds it; drawing lands
// in its lower-left part, described by the extent (u, v). A deferred target makes
// its GL objects on the first BeginScene(). GL work runs on the display thread; the
// objects are deleted with the target.
#pragma once

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"

class GLOffScreen : public GLDC {
 public:
  GLOffScreen();
  ~GLOffScreen() override;

  // Create(w, h, false, GL_RGBA, false).
  bool Create(unsigned w, unsigned h);
  // Frees what exists, computes sizes and projection; makes the GL objects now
  // unless deferred. False for a zero size or when the framebuffer is incomplete.
  bool Create(unsigned w, unsigned h, bool depth, unsigned format, bool deferred);
  // Redirects drawing into the target (pushes both matrices, binds the framebuffer,
  // loads the projection and sets up the camera). False when it cannot be made.
  bool BeginScene();
  // Back to the screen: main framebuffer, matrices popped, whole-screen viewport.
  void EndScene();
  void Free();
  void adjustDC() override;

  unsigned GetTexture() const { return texture_; }
  GLCamera* GetCamera() { return &camera_; }
  float GetTexU() const { return texU_; }
  float GetTexV() const { return texV_; }
  unsigned GetTextureWidth() const { return texW_; }
  unsigned GetTextureHeight() const { return texH_; }
  float GetAspect() const { return aspect_; }
  bool IsCreated() const { return created_; }
  bool HasDepth() const { return depth_; }
  unsigned GetFormat() const { return format_; }

  // Loads this target's stored frustum as the projection matrix.
  void LoadProjection() const;

 private:
  bool makeObjects();
  void computeFrustum();

  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  unsigned previousFramebuffer_ = 0;  // bound again by EndScene
  unsigned depthBuffer_ = 0;
  unsigned format_;
  bool depth_ = false;
  unsigned deviceW_ = 0;  // the size in device pixels (the stage's scale)
  unsigned deviceH_ = 0;
  unsigned texW_ = 0;
  unsigned texH_ = 0;
  float texU_ = 1.0f;
  float texV_ = 1.0f;
  GLCamera camera_;
  bool created_ = false;
  float aspect_ = 1.0f;
  bool sized_ = false;  // Create has stored a size (the objects may still be deferred)
};
