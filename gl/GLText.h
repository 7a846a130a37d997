// GLText — one text drawer owned by a widget: a shared font (GLFont), a colour,
// tracking and a queue of transforms for the next draw. Draws a narrow (Latin-1,
// byte 0x80 = euro) or wide (UTF-32; above 255 only the euro sign, dashes,
// ellipsis and apostrophe have a glyph: VFont::GlyphForCode) string
// centred on the current origin; widgets translate to where the centre goes.
//
// With an atlas font the whole string is one mesh that is rebuilt only when the
// string changes, so a static label costs one indexed draw per frame.
//
// Glyphs are sized in screen units; the window manager sets the static text scale
// (SetGScale) while a window draws so that text keeps its pixel size.
// Display thread only.
#pragma once

#include <string>
#include <vector>

#include "gl/GLFont.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLTypes.h"

class GLText {
 public:
  static GLFont gFontMng;
  static bool gScale;
  static float gScaleV[3];
  // A factor <= 0, or (1, 1, 1), turns scaling off.
  static void SetGScale(float x, float y, float z);

  GLText();
  ~GLText();
  GLText(const GLText&) = delete;
  GLText& operator=(const GLText&) = delete;

  bool Load(const char* path, unsigned size, int faceIndex = 0);
  bool Load(const std::string& path, unsigned size, int faceIndex = 0) { return Load(path.c_str(), size, faceIndex); }
  // Size as a fraction of the screen height.
  bool Loadf(const char* path, float fraction, int faceIndex = 0);
  bool Loadf(const std::string& path, float fraction, int faceIndex = 0) {
    return Loadf(path.c_str(), fraction, faceIndex);
  }
  VFont* GetFont() const { return font_; }

  void Draw(const wchar_t* text);
  void Draw(const char* text);
  void Draw(const std::wstring& text) { Draw(text.c_str()); }
  void Draw(const std::string& text) { Draw(text.c_str()); }

  // Width in pixels: per character, its whole-pixel advance plus the tracking.
  int GetStringSize(const wchar_t* text);
  int GetStringSize(const char* text);
  // Width in scene units.
  float GetStringSizef(const wchar_t* text);
  float GetStringSizef(const char* text);

  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void SetColor(const VRGBA* c);
  uint32_t GetColor() const;
  // Extra space after each character, in pixels of the screen.
  void SetTracking(float pixels);
  void SetTrackingf(float units) { tracking_ = units; }
  float GetTrackingf() const { return tracking_; }

  void Translate(float x, float y, float z);
  void RotateDeg(float x, float y, float z);
  void Rotate(float x, float y, float z);

  // The string mesh (atlas fonts).
  GLTex* GetTexture() { return &mesh_; }
  // How often the string mesh has been built (the cache's effect is observable).
  unsigned GetMeshBuilds() const { return meshBuilds_; }

 private:
  template <typename Ch>
  void drawCodes(const Ch* text, size_t n);
  template <typename Ch>
  bool sameAsCached(const Ch* text, size_t n) const;
  template <typename Ch>
  void remember(const Ch* text, size_t n);
  template <typename Ch>
  int sizeOf(const Ch* text) const;
  template <typename Ch>
  float sizefOf(const Ch* text) const;
  void release();

  VFont* font_ = nullptr;
  std::vector<vTransform> transforms_;
  VRGBA color_;
  float tracking_ = 0.0f;
  GLTex mesh_;
  std::string cachedNarrow_;
  std::wstring cachedWide_;
  int cachedKind_ = 0;  // 0 none, 1 narrow, 2 wide
  unsigned meshBuilds_ = 0;
};
