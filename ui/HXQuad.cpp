/*
 * Turns rectangles and line lists into interleaved vertex arrays and hands them to the mesh
 * through SetVertex, whose result becomes the return value. RectPx maps window pixels to scene
 * units and then goes through Rect, while TexOf reads the texture corners back out of a mesh in
 * Rect's layout.
 */
#include "ui/HXQuad.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hxquad {

bool Rect(GLObj& q, float x0, float y0, float x1, float y1, const Tex& t) {
  const float v[20] = {
      t.s0, t.t0, x0, y0, 0.0f,  //
      t.s0, t.t1, x0, y1, 0.0f,  //
      t.s1, t.t0, x1, y0, 0.0f,  //
      t.s1, t.t1, x1, y1, 0.0f,
  };
  return q.SetVertex(v, 4, kTriangleStrip, kT2F_V3F);
}

bool RectPx(GLObj& q, int W, int H, float left, float top, float w, float h, const Tex& t) {
  if (W <= 0 || H <= 0) return false;
  const float a = static_cast<float>(W) / static_cast<float>(H);
  const float px = 2.0f * a / static_cast<float>(W);
  const float py = 2.0f / static_cast<float>(H);
  // In a 200 × 100 window a is 2 and both steps are 0.02, so left 50 gives x -1 and top 25 gives y
  // 0.5; y flips because pixels count downwards.
  const float x0 = -a + left * px;
  const float y1 = 1.0f - top * py;
  return Rect(q, x0, y1 - h * py, x0 + w * px, y1, t);
}

namespace {
float colorWord(const VRGBA& c) {
  const uint8_t b[4] = {c.r, c.g, c.b, c.a};
  float f;
  // Copies the bits, since a numeric conversion to float would change the colour bytes.
  std::memcpy(&f, b, 4);
  return f;
}
}  // namespace

bool ColorRect(GLObj& q, const VRGBA& c, float x0, float y0, float x1, float y1) {
  const float k = colorWord(c);
  const float v[12] = {k, x0, y0, k, x0, y1, k, x1, y0, k, x1, y1};
  return q.SetVertex(v, 4, kTriangleStrip, kC4UB_V2F);
}

bool ColorLines(GLObj& q, const VRGBA& c, const float* points, unsigned count) {
  const float k = colorWord(c);
  std::vector<float> v;
  v.reserve(count * 3);
  for (unsigned i = 0; i < count; ++i) {
    v.push_back(k);
    v.push_back(points[2 * i]);
    v.push_back(points[2 * i + 1]);
  }
  return q.SetVertex(v.data(), count, kLines, kC4UB_V2F);
}

bool TexOf(const GLObj& q, Tex& t) {
  const vVertexInfo& vi = q.GetVertex();
  if (vi.format != kT2F_V3F || vi.count < 4 || !vi.data) return false;
  t = Tex(vi.data[0], vi.data[1], vi.data[0], vi.data[1]);
  // Taking minima and maxima drops a mirrored mesh's direction: s0 never comes out above s1.
  for (unsigned i = 1; i < vi.count; ++i) {
    const float s = vi.data[5 * i], tt = vi.data[5 * i + 1];
    t.s0 = std::min(t.s0, s);
    t.s1 = std::max(t.s1, s);
    t.t0 = std::min(t.t0, tt);
    t.t1 = std::max(t.t1, tt);
  }
  return true;
}

}  // namespace hxquad
