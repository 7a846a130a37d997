// VFont — one font file rasterised by FreeType at one pixel size into glyph
// textures: 256 glyphs (Latin-1, with the euro sign at code 128 and a few
// typographic marks in other C1 control cells: CodeForGlyph).
//
// The glyphs are rasterised at the stage's draw scale (GLEnv::GetDrawScale)
// times the size, so text is sharp on a dense screen; sizes and advances stay
// in the stage's pixels. Up to 64 pixels the glyphs share one luminance-alpha atlas of c x c cells (c the
// power of two not below the size); larger sizes get one texture per glyph. Glyph
// geometry is fixed in screen scene units (2 / screen height per pixel), as the
// whole interface is laid out for the screen.
//
// Loading makes textures, so it runs on the display thread. A font that cannot be
// opened or rasterised completely is not kept at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl/GLTex.h"
#include "gl/GLTypes.h"

class VFont {
 public:
  static constexpr unsigned kGlyphCount = 256;
  static constexpr unsigned kEuroCode = 128;

  VFont() = default;
  ~VFont();
  VFont(const VFont&) = delete;
  VFont& operator=(const VFont&) = delete;

  // False for a null or empty path, a size or count of 0, or any FreeType failure.
  bool Load(const char* path, unsigned size, unsigned count, int faceIndex);
  void Free();
  // Gives the GL textures back while the context is current (at the end of a
  // display loop, gl/GLRelease.h), keeping the metrics so text still measures;
  // the next draw loads the font again (Revive). Display thread.
  void ReleaseTextures();
  // Loads a released font again; nothing otherwise. Display thread, context current.
  void Revive();

  // Glyph i draws Latin-1 character i, except in five cells of C1 control
  // codes, which no text draws: there the fonts carry the euro sign and the
  // typographic marks of the program's own texts, where Windows-1252 has
  // them (0x85 ellipsis, 0x92 apostrophe, 0x96 en dash, 0x97 em dash). The
  // other 251 glyphs, and so every Latin-1 text, stay as they were.
  static constexpr unsigned kNoGlyph = ~0u;
  // The Unicode character drawn for glyph `i`.
  static unsigned long CodeForGlyph(unsigned i);
  // The glyph that draws Unicode character c (above every glyph count, so
  // nothing, when the fonts have none; the control codes whose cells were
  // taken get none).
  static unsigned GlyphForCode(unsigned long c);
  // Whether `size` gets an atlas (true) or one texture per glyph.
  static bool UsesAtlas(unsigned size, unsigned count);

  bool released = false;
  int refCount = 0;
  unsigned size = 0;         // in the stage's pixels
  unsigned pixelSize = 0;    // rasterised at: size x scale
  float scale = 1.0f;        // the stage's draw scale when loaded
  unsigned stageHeight = 0;  // the stage height its scene units were computed for
  std::string path;
  int faceIndex = 0;
  std::vector<unsigned> textures;
  std::vector<BiInt> bitmapSize;   // (width, rows) in pixels
  std::vector<int> advance;        // whole pixels of the stage
  std::vector<BiVector> spacing;   // (advance, centre offset y) in scene units
  std::vector<BiVector> halfSize;  // (width / H, rows / H)
  std::vector<std::unique_ptr<GLTex>> meshes;
  unsigned glyphCount = 0;
  unsigned textureCount = 0;
  unsigned atlasSide = 0;  // 0 for a per-glyph font
  unsigned cell = 0;
  bool failed = false;

 private:
  int logicalAdvance(long advance26_6) const;
  // Drops the meshes and deletes the GL textures (only counted when no context is current).
  void deleteTextures();
  bool loadAtlas(const char* path, unsigned count, float H);
  bool loadPerGlyph(const char* path, unsigned count, float H);
};
