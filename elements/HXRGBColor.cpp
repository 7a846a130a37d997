/*
 * Converts lamp colours between bytes, hue form and one packed word. On the way to RGB the highest
 * and lowest channel levels are found first, then channel() places red, green and blue a third of
 * a turn apart on one curve. hx_saturate runs both directions and packs the result. No state is
 * kept between calls.
 */
#include "elements/HXRGBColor.h"

#include <cmath>

namespace {

// The 120 degree offsets leave the circle by less than one turn, so one correction is enough: hue
// 300 gives red 420, wrapped to 60, which yields m2.
float channel(float m1, float m2, float x) {
  if (x > 360.0f)
    x -= 360.0f;
  else if (x < 0.0f)
    x += 360.0f;
  if (x < 60.0f) return m1 + (m2 - m1) * x / 60.0f;
  if (x < 180.0f) return m2;
  if (x < 240.0f) return m1 + (m2 - m1) * (240.0f - x) / 60.0f;
  return m1;
}

uint8_t toByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f);
}

}  // namespace

void hx_hlsa_to_rgba(const float* hlsa, float* rgba) {
  const float h = hlsa[0], l = hlsa[1], s = hlsa[2];
  // m2 is the highest channel level and m1 the lowest, with l midway between them; both formulas
  // agree at l = 0.5.
  const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float m1 = 2.0f * l - m2;
  if (s == 0.0f) {
    rgba[0] = rgba[1] = rgba[2] = l;
  } else {
    rgba[0] = channel(m1, m2, h + 120.0f);
    rgba[1] = channel(m1, m2, h);
    rgba[2] = channel(m1, m2, h - 120.0f);
  }
  rgba[3] = hlsa[3];
}

HXHLSA hx_rgba_to_hlsa(const VRGBA& c) {
  HXHLSA o;
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const float mx = std::fmax(r, std::fmax(g, b)), mn = std::fmin(r, std::fmin(g, b));
  o.l = (mx + mn) / 2.0f;
  const float d = mx - mn;
  // Black and white would divide by zero below. Greys leave with hue 0, so an earlier hue cannot
  // be recovered from the bytes.
  if (std::fabs(d) < 0.00001f) {
    o.s = 0.0f;
    o.h = 0.0f;
  } else {
    o.s = o.l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    float h;
    if (r == mx)
      h = (g - b) / d;
    else if (g == mx)
      h = 2.0f + (b - r) / d;
    else
      h = 4.0f + (r - g) / d;
    h *= 60.0f;
    // (255, 0, 128) comes out near -30 and becomes about 330.
    if (h < 0.0f) h += 360.0f;
    o.h = h;
  }
  o.a = c.a / 255.0f;
  return o;
}

VRGBA hx_hlsa_to_bytes(const HXHLSA& c) {
  const float in[4] = {c.h, c.l, c.s, c.a};
  float out[4];
  hx_hlsa_to_rgba(in, out);
  return VRGBA{toByte(out[0]), toByte(out[1]), toByte(out[2]), toByte(out[3])};
}

// A mid grey has hue 0 and so turns red here, while black and white stay as they are.
uint32_t hx_saturate(const VRGBA& c) {
  HXHLSA x = hx_rgba_to_hlsa(c);
  x.s = 1.0f;
  return hx_pack(hx_hlsa_to_bytes(x));
}

uint32_t hx_pack(const VRGBA& c) {
  return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
         static_cast<uint32_t>(c.a) << 24;
}

VRGBA hx_unpack(uint32_t w) {
  return VRGBA{static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
               static_cast<uint8_t>(w >> 24)};
}
