// GLTex — a mesh drawn with a texture, tinted by a colour.
//
// Load() decodes an image file (VBitmap, bottom row first) into the lower-left
// corner of a texture of its size (plus a transparent guard edge on a side that
// is no power of two, see TextureSide) and records the used extent (u, v) =
// image size / texture size, which is what the meshes use as their far texture
// coordinates.
// AssignTexture() adopts a texture made elsewhere (an off-screen target, a glyph
// atlas, a video frame) without taking ownership.
//
// A missing or broken picture leaves the object empty and disabled: Draw() then
// does nothing. Texture work runs on the display thread; only the enabled flag
// may also be switched from another thread (Play/Stop of a video by its owner's
// worker), so it is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "gl/GLObj.h"
#include "gl/GLTypes.h"

class VBitmap;

class GLTex : public GLObj {
 public:
  // Smallest power of two not below n (1 for 0 and 1).
  static unsigned NextPow2(unsigned n);
  // The texture side that holds a picture side of n texels.
  static unsigned TextureSide(unsigned n);

  GLTex();
  ~GLTex() override;

  void Dispose() override;
  void Draw() override;
  bool Load(const char* path) override;
  bool LoadMask(const char* path) override { return false; }
  bool Play() override;
  bool Stop() override;
  bool Pause() override { return false; }
  virtual bool Load(const std::string& path) { return Load(path.c_str()); }
  // Binds the texture and draws the mesh, leaving colour, texturing and the
  // environment mode as the caller set them (text and video use it).
  virtual void DrawEnabledNC();

  // Uploads `pixels` (rows bottom first, tightly packed, 1–4 bytes per pixel) as
  // Load does with a decoded file.
  // At `density` (device pixels per picture pixel: a "@2x" picture is 2) the
  // sizes below stay those of the normal picture.
  bool LoadPixels(const uint8_t* pixels, unsigned width, unsigned height, unsigned bytesPerPixel, unsigned density = 1);
  bool LoadBitmap(const VBitmap& bitmap, unsigned density = 1);

  // Pictures loaded from files from now on are taken at this density when
  // the skin has them ("name@2x.vpg", "name@3x.vpg"); 1 by default. Any
  // thread; set before the windows that load them are made.
  static constexpr int kMaxPictureDensity = 3;
  static void SetPictureDensity(int density);
  static int PictureDensity();
  // "dir/name@2x.vpg" for "dir/name.vpg" at density 2; the path itself at 1.
  static std::string DensityPath(const std::string& path, int density);
  unsigned GetDensity() const { return density_; }

  // Deletes an owned texture, adopts `id` (not owned) and enables the object.
  void AssignTexture(unsigned id);

  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void SetColor(const VRGBA* c);
  // R in the lowest byte.
  uint32_t GetColor() const;
  void SetAlpha(uint8_t a) { color_.a = a; }
  uint8_t GetAlpha() const { return color_.a; }
  void SetDrawMode(float mode) { drawMode_ = mode; }
  float GetDrawMode() const { return drawMode_; }
  void SetFilter(unsigned minFilter, unsigned magFilter);
  void SetTextureWrap(unsigned s, unsigned t);
  // Binds the texture and applies wrap and filter parameters.
  void SetupTex();

  unsigned GetTexture() const { return texture_; }
  float GetTexU() const { return texU_; }
  float GetTexV() const { return texV_; }
  unsigned GetBitmapWidth() const { return bitmapW_; }
  unsigned GetBitmapHeight() const { return bitmapH_; }
  unsigned GetTextureWidth() const { return texW_; }
  unsigned GetTextureHeight() const { return texH_; }
  bool GetEnabled() const { return enabled_; }
  bool OwnsTexture() const { return ownsTexture_; }

 protected:
  uint64_t contentVersion() const override { return version_; }

 private:
  void freeTexture();

  uint64_t version_ = 0;  // bumped whenever the texture is replaced or reloaded
  VRGBA color_;
  unsigned bitmapW_ = 0;
  unsigned bitmapH_ = 0;
  unsigned texW_ = 0;
  unsigned texH_ = 0;
  float drawMode_ = 8448.0f;  // GL_MODULATE
  unsigned texture_ = 0;
  unsigned minFilter_;
  unsigned magFilter_;
  unsigned wrapS_;
  unsigned wrapT_;
  bool ownsTexture_ = false;
  unsigned density_ = 1;
  float texU_ = 1.0f;
  float texV_ = 1.0f;
  std::atomic<bool> enabled_{false};
};
