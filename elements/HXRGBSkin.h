// The RGB lamp's own skin: the atlas "rgb.vpg" and its catalogue "rgb.xml"
// (eight named rectangles), and the hue strip "spectrum.vpg", which is kept
// both as a texture and as pixels to pick colours from. Loaded once, on the
// display thread, by the first lamp that is created; kept for the whole run.
#pragma once

#include <cstdint>

#include "base/VBitmap.h"
#include "gl/GLTex.h"

namespace hxrgb {

// Catalogue parts, in the order of the class-wide tables.
enum Part : int {
  kPresetSelect = 0,
  kPresetShadow,
  kPreset,
  kPresetCandy,
  kPresetVoid,
  kSaturationCursor,
  kLuminosityMin,
  kLuminosityMax,
  kPartCount
};

// Parses the catalogue text (no GL); false when a part is missing or empty.
bool ParseCatalogue(const std::string& text, uint32_t rects[kPartCount][4]);

struct Skin {
  GLTex atlas;
  uint32_t rects[kPartCount][4] = {};
  float tex[kPartCount][4] = {};
  bool ok = false;
  GLTex spectrum;
  VBitmap spectrumBits;
  bool spectrumOk = false;

  int W(int part) const { return static_cast<int>(rects[part][2] - rects[part][0]); }
  int H(int part) const { return static_cast<int>(rects[part][3] - rects[part][1]); }
};

// The shared skin, loaded on the first call (display thread).
Skin& GetSkin();

}  // namespace hxrgb
