// VFont — one of the skin's font files at one pixel size, with the fonts that
// stand in for it: the skin's face draws every character it has, with the
// metrics the layout was designed for; a character it lacks is drawn from the
// installed font fontconfig chooses for it (FontFallback), opened at the same
// size the first time a text needs it; a character no installed font has is
// drawn as the skin font's missing-glyph box.
//
// Glyphs are rasterised on first use into the shared GlyphAtlas, at the stage's
// draw scale (GLEnv::GetDrawScale) times the size, so text is sharp on a dense
// screen; sizes and advances stay in the stage's pixels. Sizes above 64 pixels
// are set at 96 dpi, as the large fonts always were. Glyph geometry is in
// screen scene units (2 / screen height per pixel), as the whole interface is
// laid out for the screen.
//
// Display thread (fonts fill textures).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "gl/FontFace.h"

class VFont {
 public:
  static constexpr unsigned kEuroCode = 128;
  // A character no text draws (the C1 control cells that once held marks).
  static constexpr uint32_t kNoChar = ~0u;

  VFont() = default;
  ~VFont();
  VFont(const VFont&) = delete;
  VFont& operator=(const VFont&) = delete;

  // False for a null or empty path, a size of 0, or a file FreeType cannot open.
  bool Load(const char* path, unsigned size, int faceIndex);
  void Free();
  // The glyph pictures go at the end of a display loop (the shared atlas is
  // emptied, gl/GLRelease.h); metrics stay, and the next draw rasterises again.
  void ReleaseTextures();
  void Revive() { released = false; }

  // The character a text's code draws: code 128 (and U+0080) is the euro sign
  // the text fields keep there; the C1 cells 0x85, 0x92, 0x96 and 0x97, which
  // once held the ellipsis, apostrophe and dashes, draw nothing (kNoChar).
  static uint32_t DrawnChar(uint32_t code);
  // Whether the size is drawn at 72 dpi (true) or 96.
  static bool UsesAtlas(unsigned size);

  FontFace* Primary() { return primary_.get(); }
  // The face that draws `c`: the skin's when it has it, else the fallback's;
  // the skin's (its missing-glyph box) when no installed font has it.
  FontFace* FaceFor(uint32_t c);
  // Whether some installed font has `c`.
  bool Draws(uint32_t c);
  // Fallback faces opened so far.
  size_t FallbackCount() const { return fallbacks_.size(); }
  // A 26.6 advance of device pixels in the stage's whole pixels.
  int LogicalAdvance(long advance26_6) const;
  // Device pixels per stage height (scene units are 2 / this per device pixel).
  float DevicePerStage() const { return float(stageHeight) * scale; }

  bool released = false;
  int refCount = 0;
  unsigned size = 0;         // in the stage's pixels
  unsigned pixelSize = 0;    // rasterised at: size x scale
  float scale = 1.0f;        // the stage's draw scale when loaded
  unsigned stageHeight = 0;  // the stage height its scene units were computed for
  std::string path;
  int faceIndex = 0;
  bool bold = false;
  bool failed = false;
  // Bumped whenever the characters' faces change (a face opened): laid-out texts are stale.
  unsigned faceEpoch = 0;

 private:
  std::unique_ptr<FontFace> primary_;
  std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> fallbacks_;
  std::unordered_map<uint32_t, FontFace*> byChar_;
};
