// Colour arithmetic of the RGB lamp: bytes (R, G, B, A) to hue, luminosity,
// saturation and alpha and back. No GL here, so it is testable on its own.
//
// Hue is in degrees (0 <= h < 360), the other three in 0..1. Conversions to
// bytes truncate channel x 255 after clamping to 0..1; a NaN channel counts as
// 0, so no input ever reaches an out-of-range float-to-int conversion.
#pragma once

#include <cstdint>

#include "gl/GLTypes.h"

struct HXHLSA {
  float h = 0.0f, l = 0.0f, s = 0.0f, a = 1.0f;
};

// (hue, luminosity, saturation, alpha) -> (R, G, B, A), channels 0..1.
void hx_hlsa_to_rgba(const float* hlsa, float* rgba);
// The inverse, from bytes.
HXHLSA hx_rgba_to_hlsa(const VRGBA& c);
// hx_hlsa_to_rgba turned into bytes.
VRGBA hx_hlsa_to_bytes(const HXHLSA& c);
// The colour with the same hue, luminosity and alpha at saturation 1, packed
// with R in the low byte.
uint32_t hx_saturate(const VRGBA& c);

uint32_t hx_pack(const VRGBA& c);
VRGBA hx_unpack(uint32_t w);
// The lamp is off exactly at (0, 0, 0, 255).
inline bool hx_color_on(const VRGBA& c) {
  return !(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 255);
}
