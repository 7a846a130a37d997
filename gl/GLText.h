// GLText — one text drawer owned by a widget: a shared font (GLFont), a colour,
// tracking and a queue of transforms for the next draw. Draws a narrow (Latin-1,
// byte 0x80 = euro) or wide (UTF-32, any character an installed font has; 0x80
// is the euro sign too) string as one line centred on the current origin;
// widgets translate to where the centre goes. Lines are shaped and reordered
// for their scripts (TextShaper); a maximum width (SetMaxWidth) cuts a longer
// text and ends it in "…".
//
// The glyphs of a string are one mesh per atlas page they sit on, rebuilt only
// when the string (or the atlas under it) changes, so a static label costs one
// indexed draw per frame.
//
// Glyphs are sized in screen units; the window manager sets the static text scale
// (SetGScale) while a window draws so that text keeps its pixel size.
// Display thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl/GLFont.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLTypes.h"
#include "gl/TextShaper.h"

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

  // Where a caret stands in `text` drawn as one line: for every index i from 0
  // to its length, the pixel column (from the line's left edge, as
  // GetStringSize counts) of a caret before character i. After a character
  // the caret stands at its trailing edge as it reads (the right edge of a
  // left-to-right one, the left edge of a right-to-left one), so it shows
  // where the next character typed goes; before the first, at its leading
  // edge. Inside a cluster (a letter and its marks, a ligature) at the
  // cluster's edge.
  std::vector<int> CaretColumns(const wchar_t* text);

  // Widest text a draw shows, in pixels: a longer one is cut and ends in
  // "…" (Fit). 0: no limit.
  void SetMaxWidth(int pixels) { maxWidth_ = pixels; }
  int GetMaxWidth() const { return maxWidth_; }
  // `text` when it measures at most `maxPixels` (or maxPixels <= 0), else its
  // longest beginning that fits with "…" after it (never a mark parted
  // from its letter); just "…" when nothing more fits.
  std::wstring Fit(const std::wstring& text, int maxPixels);

  // The string mesh of the first atlas page the string uses.
  GLTex* GetTexture() { return meshes_.empty() ? &empty_ : &meshes_.front()->mesh; }
  // How often the string mesh has been built (the cache's effect is observable).
  unsigned GetMeshBuilds() const { return meshBuilds_; }

 private:
  struct PageMesh {
    int page = -1;
    bool color = false;
    GLTex mesh;
  };
  struct Measure {
    int pixels = 0;
    float units = 0.0f;
  };
  template <typename Ch>
  static std::u32string codesOf(const Ch* text);
  const std::vector<ShapedGlyph>& shaped(const std::u32string& codes);
  Measure measure(const std::u32string& codes);
  void drawCodes(const std::u32string& codes);
  void buildMeshes(const std::vector<ShapedGlyph>& glyphs);
  void release();

  VFont* font_ = nullptr;
  std::vector<vTransform> transforms_;
  VRGBA color_;
  float tracking_ = 0.0f;
  int maxWidth_ = 0;
  std::vector<std::unique_ptr<PageMesh>> meshes_;
  GLTex empty_;
  // The drawn string and what its meshes were built under.
  std::u32string drawnCodes_;
  bool drawnValid_ = false;
  float drawnTracking_ = 0.0f;
  uint64_t drawnEvictions_ = 0;
  unsigned drawnFaceEpoch_ = 0;
  // The last string shaped, measured and fitted.
  std::u32string shapedCodes_;
  std::vector<ShapedGlyph> shapedGlyphs_;
  bool shapedValid_ = false;
  unsigned shapedFaceEpoch_ = 0;
  std::u32string measuredCodes_;
  Measure measured_;
  float measuredTracking_ = -1e9f;
  std::wstring fitIn_, fitOut_;
  int fitWidth_ = -1;
  unsigned meshBuilds_ = 0;
};
