// Building the meshes of windows and widgets: textured rectangles (texture s, t
// then x, y, z, as a four-vertex triangle strip) and flat coloured shapes
// (four colour bytes then x, y).
//
// Inside a window of W × H pixels, scene x runs from -a to +a (a = W / H) and y
// from -1 (bottom) to +1 (top); one pixel is 2a / W across and 2 / H up.
#pragma once

#include "gl/GLObj.h"
#include "gl/GLTypes.h"

namespace hxquad {

constexpr unsigned kT2F_V3F = 0x2A27;
constexpr unsigned kC4UB_V2F = 0x2A22;
constexpr unsigned kTriangleStrip = 0x0005;
constexpr unsigned kLines = 0x0001;
constexpr float kReplace = 7681.0f;  // texture environment GL_REPLACE

// Texture rectangle (s left, t bottom, s right, t top).
struct Tex {
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
  Tex() = default;
  Tex(float a, float b, float c, float d) : s0(a), t0(b), s1(c), t1(d) {}
  explicit Tex(const float* t) : s0(t[0]), t0(t[1]), s1(t[2]), t1(t[3]) {}
  Tex Mirrored() const { return Tex(s1, t0, s0, t1); }
};

// A textured rectangle from scene x0..x1 (left, right) and y0..y1 (bottom, top).
bool Rect(GLObj& q, float x0, float y0, float x1, float y1, const Tex& t);

// The same rectangle given in window pixels: left, top, width, height from the
// top-left corner of a W × H window.
bool RectPx(GLObj& q, int W, int H, float left, float top, float w, float h, const Tex& t);

// A flat rectangle in one colour (triangle strip of four coloured vertices).
bool ColorRect(GLObj& q, const VRGBA& c, float x0, float y0, float x1, float y1);

// Separate line segments in one colour: `points` holds 2 × count floats (x, y).
bool ColorLines(GLObj& q, const VRGBA& c, const float* points, unsigned count);

// The texture rectangle of an existing four-vertex textured mesh (its lowest and
// highest s and t), false when it is not one.
bool TexOf(const GLObj& q, Tex& t);

}  // namespace hxquad
