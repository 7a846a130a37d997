#include "gl/GLTex.h"

#include <algorithm>
#include <atomic>
#include <string>

#include <cstring>
#include <new>
#include <vector>

#include "base/VBitmap.h"
#include "base/VRedraw.h"
#include "gl/GLDrawState.h"
#include "gl/GLRelease.h"

unsigned GLTex::NextPow2(unsigned n) {
  unsigned p = 1;
  while (p < n && p < 0x80000000u) p <<= 1;
  return p;
}

GLTex::GLTex() : minFilter_(GL_LINEAR), magFilter_(GL_LINEAR), wrapS_(GL_REPEAT), wrapT_(GL_REPEAT) {
  textured_ = true;
}

GLTex::~GLTex() {
  freeTexture();
}

void GLTex::freeTexture() {
  if (texture_ != 0 && ownsTexture_) {
    GLuint id = texture_;
    gls::ForgetTexture(id);
    if (glrelease::ContextCurrent())
      glDeleteTextures(1, &id);
    else
      glrelease::NoteReleasedWithoutContext();
  }
  texture_ = 0;
  ownsTexture_ = false;
}

void GLTex::Dispose() {
  freeTexture();
  enabled_ = false;
  GLObj::Dispose();
}

bool GLTex::Play() {
  enabled_ = true;
  return true;
}

bool GLTex::Stop() {
  enabled_ = false;
  return true;
}

void GLTex::AssignTexture(unsigned id) {
  // Also called after a video frame was written into the same texture.
  ++version_;
  freeTexture();
  texture_ = id;
  ownsTexture_ = false;
  enabled_ = true;
}

void GLTex::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VRedraw::Mark();
  color_.r = r;
  color_.g = g;
  color_.b = b;
  color_.a = a;
}

void GLTex::SetColor(const VRGBA* c) {
  if (c) color_ = *c;
}

uint32_t GLTex::GetColor() const {
  return uint32_t(color_.r) | uint32_t(color_.g) << 8 | uint32_t(color_.b) << 16 | uint32_t(color_.a) << 24;
}

void GLTex::SetFilter(unsigned minFilter, unsigned magFilter) {
  minFilter_ = minFilter;
  magFilter_ = magFilter;
  if (texture_) SetupTex();
}

void GLTex::SetTextureWrap(unsigned s, unsigned t) {
  wrapS_ = s;
  wrapT_ = t;
  if (texture_) SetupTex();
}

void GLTex::SetupTex() {
  gls::BindTexture(texture_);
  gls::TextureWritten(texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS_));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT_));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter_));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter_));
}

namespace {
std::atomic<int> gPictureDensity{1};
}  // namespace

void GLTex::SetPictureDensity(int density) {
  gPictureDensity = std::clamp(density, 1, kMaxPictureDensity);
}

int GLTex::PictureDensity() {
  return gPictureDensity.load();
}

std::string GLTex::DensityPath(const std::string& path, int density) {
  if (density <= 1) return path;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t cut = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
  return path.substr(0, cut) + "@" + std::to_string(density) + "x" + path.substr(cut);
}

bool GLTex::Load(const char* path) {
  freeTexture();
  enabled_ = false;
  if (!path) return false;
  VBitmap bitmap;
  // The picture drawn for the stage's pixel density when the skin has one
  // (a missing one is no fault: the normal picture serves, magnified).
  for (int d = gPictureDensity.load(); d > 1; --d)
    if (bitmap.Load(DensityPath(path, d).c_str()) && LoadBitmap(bitmap, unsigned(d))) return true;
  if (!bitmap.Load(path)) return false;
  return LoadBitmap(bitmap);
}

bool GLTex::LoadBitmap(const VBitmap& bitmap, unsigned density) {
  const unsigned depth = static_cast<unsigned>(bitmap.Depth());
  // Only 8-bit channels upload directly; anything else is refused rather than
  // shown as noise.
  if (depth % 8 != 0 || depth == 0 || depth > 32) {
    freeTexture();
    enabled_ = false;
    return false;
  }
  return LoadPixels(static_cast<const uint8_t*>(bitmap.Bits()), static_cast<unsigned>(bitmap.Width()),
                    static_cast<unsigned>(bitmap.Height()), depth / 8, density);
}

unsigned GLTex::TextureSide(unsigned n) {
  // A side that is no power of two gets one transparent texel beyond the
  // picture: linear filtering (and wrapping) at either edge meets that, as
  // it met the padding of a power-of-two texture, while the texture costs
  // the picture's size and not up to four times it (GL 2.0 and later take
  // any size).
  return n == NextPow2(n) ? n : n + 1;
}

bool GLTex::LoadPixels(const uint8_t* pixels, unsigned w, unsigned h, unsigned bpp, unsigned density) {
  ++version_;
  freeTexture();
  enabled_ = false;
  if (!pixels || w == 0 || h == 0 || bpp < 1 || bpp > 4) return false;
  // A picture at density d is d x d device pixels per picture pixel: its
  // texture is d times the one that holds the normal picture, so every
  // texture coordinate computed from the normal picture's sizes still holds.
  if (density < 1 || w % density != 0 || h % density != 0) density = 1;
  const unsigned lw = w / density, lh = h / density;
  const unsigned pw = TextureSide(lw) * density;
  const unsigned ph = TextureSide(lh) * density;
  // A picture larger than the implementation can hold stays empty.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize > 0 && (pw > unsigned(maxSize) || ph > unsigned(maxSize))) return false;

  GLuint id = 0;
  glGenTextures(1, &id);
  if (id == 0) return false;
  texture_ = id;
  ownsTexture_ = true;
  SetupTex();

  GLenum format = GL_RGBA;
  switch (bpp) {
    case 1:
      format = GL_LUMINANCE;
      break;
    case 2:
      format = GL_LUMINANCE_ALPHA;
      break;
    case 3:
      format = GL_RGB;
      break;
    default:
      format = GL_RGBA;
      break;
  }
  const uint8_t* upload = pixels;
  std::vector<uint8_t> padded;
  if (w != pw || h != ph) {
    // The picture goes into the lower-left corner; the guard edge stays transparent black.
    try {
      padded.assign(size_t(pw) * ph * bpp, 0);
    } catch (const std::bad_alloc&) {
      freeTexture();
      return false;
    }
    for (unsigned row = 0; row < h; ++row)
      std::memcpy(&padded[size_t(row) * pw * bpp], pixels + size_t(row) * w * bpp, size_t(w) * bpp);
    upload = padded.data();
  }
  // Only this upload's own error may fail the load.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint align = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(pw), static_cast<GLsizei>(ph), 0,
               format, GL_UNSIGNED_BYTE, upload);
  gls::TextureWritten(texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, align);
  if (glGetError() != GL_NO_ERROR) {
    freeTexture();
    return false;
  }
  bitmapW_ = lw;
  bitmapH_ = lh;
  texW_ = pw / density;
  texH_ = ph / density;
  texU_ = float(w) / float(pw);
  texV_ = float(h) / float(ph);
  density_ = density;
  enabled_ = true;
  return true;
}

void GLTex::Draw() {
  if (!enabled_) return;
  glColor4ub(color_.r, color_.g, color_.b, color_.a);
  gls::Texture2D(true);
  gls::BindTexture(texture_);
  gls::TexEnvMode(drawMode_);
  drawMesh();
}

void GLTex::DrawEnabledNC() {
  if (!enabled_) return;
  gls::BindTexture(texture_);
  drawMesh();
}
