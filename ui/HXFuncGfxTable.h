// The element catalogue ("func.xml"): 27 named rectangles of the element
// atlas, read with the tag notation, and their texture coordinates.
// No GL here, so the arithmetic is testable on its own.
#pragma once

#include <cstdint>
#include <string>

namespace hxfunc {

enum Part : int {
  kPlusOff = 0,
  kPlusOn,
  kMinusOff,
  kMinusOn,
  kHandOff,
  kHandOn,
  kSwitchOff,
  kSwitchOn,
  kPowerOff,
  kPowerOn,
  kPswSwitchOn,
  kPswSwitchOff,  // "on" first for psw_switch, scene and seeker
  kPulseOff,
  kPulseOn,
  kGfxInfoOff,
  kGfxInfoOn,
  kArrowDownOff,
  kArrowDownOn,
  kArrowUpOff,
  kArrowUpOn,
  kSliderCursor,
  kSliderBar,
  kSceneOn,
  kSceneOff,
  kSeekerOn,
  kSeekerOff,
  kLoadVideo,
  kPartCount
};

// Rectangles (x, y, x1, y1) in image pixels, top-left origin; parts or
// numbers missing from the catalogue stay 0.
void ParseCatalogue(const std::string& text, uint32_t rects[kPartCount][4]);

// (u0, v0, u1, v1): v0 is the picture's bottom edge in a texture whose
// origin is the lower-left corner and whose top rows beyond the image
// (textureH - bitmapH) are padding.
void RectToTex(const uint32_t rect[4], unsigned textureW, unsigned textureH, unsigned bitmapH, float out[4]);

// A rectangle tag's four numbers from its content.
void ReadRect(const std::string& content, uint32_t rect[4]);

}  // namespace hxfunc
