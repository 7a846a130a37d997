// FontFace — one font file (face index) opened by FreeType at one pixel size,
// with the glyphs it has rasterised so far.
//
// A glyph's metrics are read when a text first measures or draws it; its
// picture goes into the shared GlyphAtlas when a text first draws it (and
// again after the atlas evicted its page). Faces with only colour bitmaps
// (emoji) are opened at their nearest strike and scaled to the size asked.
// The HarfBuzz font is made when a text first needs shaping.
//
// Display thread (the font manager's lock guards stray callers).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "gl/GlyphAtlas.h"

struct FT_FaceRec_;
struct FT_SizeRec_;
struct hb_font_t;

class FontFace {
 public:
  struct Glyph {
    bool loaded = false;    // advance known
    bool rendered = false;  // picture's size and bearing known (slot valid while in the atlas)
    bool color = false;
    int width = 0, rows = 0;  // picture, device pixels
    int left = 0, top = 0;    // bearing of the picture from the pen, device pixels
    long advance = 0;         // 26.6 device pixels
    GlyphAtlas::Slot slot;
  };

  // Null when the file cannot be opened or sized. `dpi` 72 makes a pixel of
  // the size a point (96 is the large fonts' old rule).
  static std::unique_ptr<FontFace> Open(const std::string& path, int faceIndex, unsigned pixelSize, unsigned dpi);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The glyph for a character, 0 (the missing-glyph box) when the face has none.
  unsigned GlyphIndex(uint32_t c) const;
  bool Has(uint32_t c) const { return GlyphIndex(c) != 0; }
  // Metrics (always) and, with `picture`, the glyph's place in the atlas
  // (slot invalid when it could not be rasterised or placed).
  const Glyph& GetGlyph(unsigned index, bool picture);

  // The HarfBuzz font; shape only while holding Use().
  hb_font_t* Hb();
  // Holds the file's face for this size (its size active) while FreeType or
  // HarfBuzz read it: the faces of one file are shared by all its sizes.
  std::unique_lock<std::mutex> Use();
  struct Shared;
  // HarfBuzz positions of this face to 26.6 device pixels (1 but for bitmap strikes).
  float HbScale() const { return scale_; }
  const std::string& Path() const { return path_; }
  int FaceIndex() const { return faceIndex_; }
  unsigned PixelSize() const { return pixelSize_; }
  bool IsColor() const { return colorStrike_; }
  bool IsBold() const;

 private:
  FontFace() = default;
  bool loadGlyph(unsigned index, Glyph& g, bool render);

  Shared* shared_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  FT_SizeRec_* size_ = nullptr;
  hb_font_t* hb_ = nullptr;
  std::string path_;
  int faceIndex_ = 0;
  unsigned pixelSize_ = 0;
  bool colorStrike_ = false;
  float scale_ = 1.0f;  // picture and metrics scale of a bitmap strike
  std::unordered_map<unsigned, Glyph> glyphs_;
};
