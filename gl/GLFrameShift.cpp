#include "gl/GLFrameShift.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "gl/GLInclude.h"

// Why the copy gives the new frame: take a pixel P of the box, outside the
// exposed strip and outside every rectangle repainted. The draws of the new
// frame that reach P are the background (flat, the same colour over the
// whole box, unchanged, drawn before any row) and moved rows; every other
// draw reaching the box is repainted where it lies. The draws of the last
// frame that reached P - dy are the same background and the rows' partners,
// in the same order; every other one had its pixels repainted where the copy
// brought them (its old place moved by dy). A row and its partner differ
// only by a whole-pixel translation, so each gives at P what its partner
// gave at P - dy, and P ends as P - dy ended. Outside the box nothing moved:
// the usual comparison of the two frames (a common subsequence of identical
// draws) holds there, and the draws that differ are repainted.

namespace {
using Draw = GLObj::RecordedDraw;

constexpr size_t kLookAhead = 64;  // as the single-rectangle comparison
constexpr float kExact = 1e-3f;    // float noise in a pixel position, far below any sampling step
constexpr size_t kMaxRects = 8;    // each rectangle replays the frame once
// Pixels a merge may add for one replay less: on the software renderer a
// draw call's setup costs about as much as filling a few thousand pixels.
constexpr long long kMergeWaste = 2048;

bool sameDraw(const Draw& a, const Draw& b) {
  return a.hash == b.hash && a.bounds[0] == b.bounds[0] && a.bounds[1] == b.bounds[1] && a.bounds[2] == b.bounds[2] &&
         a.bounds[3] == b.bounds[3];
}

GLPixelRect boundsOf(const Draw& d) {
  return GLPixelRect{d.bounds[0], d.bounds[1], d.bounds[2], d.bounds[3]};
}

GLPixelRect intersect(const GLPixelRect& a, const GLPixelRect& b) {
  GLPixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  if (r.Empty()) return GLPixelRect{};
  return r;
}

bool inside(const GLPixelRect& a, const GLPixelRect& b) {
  return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

GLPixelRect moved(GLPixelRect r, int dy) {
  r.y0 += dy;
  r.y1 += dy;
  return r;
}

GLPixelRect unite(GLPixelRect a, const GLPixelRect& b) {
  a.Add(b);
  return a;
}

// Where each vertex lands in the target (window coordinates, x and y), as
// GLObj computes a draw's bounds. False when one is at or behind the eye.
bool windowPoints(const Draw& d, std::vector<float>& out) {
  out.clear();
  const unsigned words = GLObj::FormatWords(d.format);
  if (d.clear || words == 0 || d.count == 0 || d.data.size() < size_t(d.count) * words) return false;
  return GLObj::WindowPoints(d, d.data.data(), d.count, out);
}

bool isLine(unsigned mode) {
  return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

// The pixels a draw can touch, as one or more rectangles within its bounds.
// Tighter than the bounds, which hold every pixel a vertex touches: a filled
// primitive (GL samples it at pixel centres) gives only the pixels whose
// centre lies within its vertices' extent, and a line (one pixel wide: the
// program never widens one; GL lights the pixels whose diamond it crosses,
// the software renderer a quad one pixel wide) only the pixels whose centre
// lies within half a pixel of each segment's extent,
// so that a window's border touches a ring, not the box it surrounds, and a
// title bar ending on the list's edge does not reach into it.
std::vector<GLPixelRect> footprint(const Draw& d) {
  const GLPixelRect b = boundsOf(d);
  std::vector<float> w;
  if (d.clear || d.antialias || d.mode == GL_POINTS || !windowPoints(d, w)) return {b};
  std::vector<GLPixelRect> out;
  // The pixels whose centres lie within `reach` of [x0, x1] x [y0, y1].
  auto add = [&](float x0, float y0, float x1, float y1, float reach) {
    const float e = kExact + reach;
    const GLPixelRect r{int(std::ceil(x0 - 0.5f - e)), int(std::ceil(y0 - 0.5f - e)),
                        int(std::floor(x1 - 0.5f + e)) + 1, int(std::floor(y1 - 0.5f + e)) + 1};
    const GLPixelRect c = intersect(r, b);
    if (!c.Empty()) out.push_back(c);
  };
  if (!isLine(d.mode)) {
    float x0 = w[0], x1 = w[0], y0 = w[1], y1 = w[1];
    for (size_t i = 2; i < w.size(); i += 2) {
      x0 = std::min(x0, w[i]), x1 = std::max(x1, w[i]);
      y0 = std::min(y0, w[i + 1]), y1 = std::max(y1, w[i + 1]);
    }
    add(x0, y0, x1, y1, 0.0f);
    return out;
  }
  auto segment = [&](unsigned i, unsigned j) {
    add(std::min(w[2 * i], w[2 * j]), std::min(w[2 * i + 1], w[2 * j + 1]), std::max(w[2 * i], w[2 * j]),
        std::max(w[2 * i + 1], w[2 * j + 1]), 0.5f);
  };
  if (d.count < 2) return {b};
  if (d.mode == GL_LINES) {
    for (unsigned i = 0; i + 1 < d.count; i += 2) segment(i, i + 1);
  } else {
    for (unsigned i = 0; i + 1 < d.count; ++i) segment(i, i + 1);
    if (d.mode == GL_LINE_LOOP) segment(d.count - 1, 0);
  }
  return out;
}

bool noRotation(const float* m) {
  return m[1] == 0.0f && m[2] == 0.0f && m[4] == 0.0f && m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f;
}

// How many device pixels `now` lies above `was`, when it is the same draw
// moved straight up or down by a whole number of pixels (every vertex, to
// float noise), and 0 when it is not.
int verticalShift(const Draw& now, const Draw& was) {
  if (now.clear || was.clear || now.shapeHash == 0 || now.shapeHash != was.shapeHash) return 0;
  if (now.antialias || !now.scissor || !was.scissor || now.count != was.count) return 0;
  if (!noRotation(now.modelview) || !noRotation(was.modelview)) return 0;
  for (int i = 0; i < 4; ++i)
    if (now.scissorBox[i] != was.scissorBox[i] || now.viewport[i] != was.viewport[i]) return 0;
  std::vector<float> a, b;
  if (!windowPoints(now, a) || !windowPoints(was, b) || a.size() != b.size()) return 0;
  const float dyf = a[1] - b[1];
  const float dy = std::round(dyf);
  if (dy == 0.0f || std::fabs(dy) > 1e6f) return 0;
  for (size_t i = 0; i < a.size(); i += 2) {
    if (std::fabs(a[i] - b[i]) > kExact) return 0;
    if (std::fabs(a[i + 1] - b[i + 1] - dy) > kExact) return 0;
  }
  return int(dy);
}

// The box a draw is clipped to: its scissor within its viewport and the stage.
GLPixelRect clipBox(const Draw& d, const GLPixelRect& stage) {
  GLPixelRect r{d.viewport[0], d.viewport[1], d.viewport[0] + d.viewport[2], d.viewport[1] + d.viewport[3]};
  r = intersect(r, stage);
  if (d.scissor) {
    const GLPixelRect s{d.scissorBox[0], d.scissorBox[1], d.scissorBox[0] + d.scissorBox[2],
                        d.scissorBox[1] + d.scissorBox[3]};
    r = intersect(r, s);
  }
  return r;
}

// Whether a draw's vertices carry no colour of their own, or all the same.
bool oneColour(const Draw& d) {
  unsigned first = 0, words = 0;  // the colour's words in a vertex
  switch (d.format) {
    case GL_V2F:
    case GL_V3F:
    case GL_T2F_V3F:
      return true;
    case GL_C4UB_V2F:
    case GL_C4UB_V3F:
      words = 1;
      break;
    case GL_C3F_V3F:
      words = 3;
      break;
    case GL_T2F_C4UB_V3F:
      first = 2, words = 1;
      break;
    case GL_T2F_C3F_V3F:
      first = 2, words = 3;
      break;
    default:
      return false;
  }
  const unsigned stride = GLObj::FormatWords(d.format);
  if (stride == 0 || d.data.size() < size_t(d.count) * stride) return false;
  // Compared as stored: a packed colour is four bytes in a float's place.
  for (unsigned v = 1; v < d.count; ++v)
    if (std::memcmp(&d.data[size_t(v) * stride + first], &d.data[first], words * sizeof(float)) != 0) return false;
  return true;
}

// A draw that gives every pixel of the box the same colour: the frame's
// clear, or one flat (untextured, one colour) axis-aligned rectangle whose
// pixels include the whole box.
bool flatOver(const Draw& d, const GLPixelRect& box) {
  if (!inside(box, boundsOf(d))) return false;
  if (d.clear) return true;
  if (d.texturing || d.antialias || d.count != 4) return false;
  if (!oneColour(d)) return false;
  const bool strip = d.mode == GL_TRIANGLE_STRIP;
  if (!strip && d.mode != GL_TRIANGLE_FAN && d.mode != GL_QUADS && d.mode != GL_POLYGON) return false;
  std::vector<float> w;
  if (!windowPoints(d, w)) return false;
  const float minX = std::min({w[0], w[2], w[4], w[6]}), maxX = std::max({w[0], w[2], w[4], w[6]});
  const float minY = std::min({w[1], w[3], w[5], w[7]}), maxY = std::max({w[1], w[3], w[5], w[7]});
  for (int i = 0; i < 4; ++i) {
    const float x = w[2 * i], y = w[2 * i + 1];
    if ((x != minX && x != maxX) || (y != minY && y != maxY)) return false;
  }
  // Two triangles over the whole rectangle: the corners opposite each other
  // are a strip's first and last and its middle two, a fan's or quad's
  // first and third and its second and fourth.
  auto opposite = [&](int a, int b) { return w[2 * a] != w[2 * b] && w[2 * a + 1] != w[2 * b + 1]; };
  if (strip ? !(opposite(0, 3) && opposite(1, 2)) : !(opposite(0, 2) && opposite(1, 3))) return false;
  // Every pixel centre of the box strictly inside (an edge through a centre
  // would leave the fill rule to decide).
  return minX < float(box.x0) + 0.5f && maxX > float(box.x1) - 0.5f && minY < float(box.y0) + 0.5f &&
         maxY > float(box.y1) - 0.5f;
}

void addRect(std::vector<GLPixelRect>& rects, const GLPixelRect& r) {
  if (!r.Empty()) rects.push_back(r);
}

// Rectangles become one where their bounding box wastes little; at most
// kMaxRects, merging the pair that wastes least.
void merge(std::vector<GLPixelRect>& rects) {
  bool again = true;
  while (again) {
    again = false;
    for (size_t i = 0; i < rects.size() && !again; ++i)
      for (size_t j = i + 1; j < rects.size() && !again; ++j) {
        const GLPixelRect u = unite(rects[i], rects[j]);
        const GLPixelRect o = intersect(rects[i], rects[j]);
        if (u.Pixels() <= rects[i].Pixels() + rects[j].Pixels() - o.Pixels() + kMergeWaste) {
          rects[i] = u;
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          again = true;
        }
      }
  }
  while (rects.size() > kMaxRects) {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const long long waste = unite(rects[i], rects[j]).Pixels() - rects[i].Pixels() - rects[j].Pixels();
        if (best < 0 || waste < best) best = waste, bi = i, bj = j;
      }
    rects[bi] = unite(rects[bi], rects[bj]);
    rects.erase(rects.begin() + std::ptrdiff_t(bj));
  }
}
}  // namespace

GLFrameShift FindFrameShift(const std::vector<Draw>& last, const std::vector<Draw>& frame, int stageWidth,
                            int stageHeight) {
  const GLFrameShift none;
  const GLPixelRect stage{0, 0, stageWidth, stageHeight};
  const size_t n = frame.size(), m = last.size();
  if (n == 0 || m == 0 || stage.Empty()) return none;

  // The identical draws, matched in order as the single-rectangle
  // comparison matches them.
  std::vector<long> matchNew(n, -1), matchOld(m, -1);
  {
    size_t j = 0;
    for (size_t i = 0; i < n; ++i) {
      if (j < m && sameDraw(frame[i], last[j])) {
        matchNew[i] = long(j), matchOld[j] = long(i);
        ++j;
        continue;
      }
      size_t k = j;
      const size_t end = std::min(m, j + kLookAhead);
      while (k < end && !sameDraw(frame[i], last[k])) ++k;
      if (k < end) {
        matchNew[i] = long(k), matchOld[k] = long(i);
        j = k + 1;
      }
    }
  }

  // The moved draws: each draw left over is paired, in order, with the first
  // one left over of the last frame that is the same draw moved straight up
  // or down. All of them must be in one box and move by one amount.
  std::vector<long> pairNew(n, -1), pairOld(m, -1);
  int dy = 0;
  GLPixelRect box;
  const Draw* rowState = nullptr;  // the moved draws' scissor and viewport
  long firstPairNew = -1, firstPairOld = -1;
  {
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
      if (matchNew[i] >= 0 || frame[i].clear || !frame[i].scissor) continue;
      const size_t end = std::min(m, from + 2 * kLookAhead);
      for (size_t j = from; j < end; ++j) {
        if (matchOld[j] >= 0) continue;
        const int s = verticalShift(frame[i], last[j]);
        if (s == 0) continue;
        if (!rowState) {
          rowState = &frame[i];
          dy = s;
          box = clipBox(frame[i], stage);
        } else if (s != dy || !std::equal(rowState->scissorBox, rowState->scissorBox + 4, frame[i].scissorBox) ||
                   !std::equal(rowState->viewport, rowState->viewport + 4, frame[i].viewport)) {
          return none;  // two boxes, or two amounts
        }
        // Inside the box in both frames (a line's margin past the viewport
        // would reach beyond it).
        if (!inside(boundsOf(frame[i]), box) || !inside(boundsOf(last[j]), box)) return none;
        pairNew[i] = long(j), pairOld[j] = long(i);
        if (firstPairNew < 0) firstPairNew = long(i), firstPairOld = long(j);
        from = j + 1;
        break;
      }
    }
  }
  if (!rowState || box.Empty() || std::abs(dy) >= box.y1 - box.y0) return none;

  auto rowLike = [&](const Draw& d) {
    return !d.clear && d.scissor && std::equal(d.scissorBox, d.scissorBox + 4, rowState->scissorBox) &&
           std::equal(d.viewport, d.viewport + 4, rowState->viewport);
  };
  const GLPixelRect strip =
      dy > 0 ? GLPixelRect{box.x0, box.y0, box.x1, box.y0 + dy} : GLPixelRect{box.x0, box.y1 + dy, box.x1, box.y1};

  // The background: what both frames draw in the box before any row, the
  // same, flat over the whole box.
  std::vector<char> backNew(n, 0), backOld(m, 0);
  for (size_t i = 0; i < size_t(firstPairNew); ++i) {
    const long j = matchNew[i];
    if (j >= 0 && j < firstPairOld && flatOver(frame[i], box)) backNew[i] = backOld[size_t(j)] = 1;
  }

  GLFrameShift out;
  std::vector<GLPixelRect> rects;
  addRect(rects, strip);
  for (size_t i = 0; i < n; ++i) {
    const Draw& d = frame[i];
    const GLPixelRect b = boundsOf(d);
    if (pairNew[i] >= 0 || backNew[i] || intersect(b, box).Empty()) continue;
    // A row that is not one of the moved ones (changed, or left in place)
    // unless it only came in through the exposed strip.
    if (rowLike(d) && !inside(b, strip)) return none;
    for (const GLPixelRect& f : footprint(d)) addRect(rects, intersect(f, box));
  }
  for (size_t j = 0; j < m; ++j) {
    const Draw& d = last[j];
    const GLPixelRect b = boundsOf(d);
    if (pairOld[j] >= 0 || backOld[j] || intersect(b, box).Empty()) continue;
    // Where the copy brings its pixels: a row may only leave through the
    // far edge.
    if (rowLike(d) && !intersect(moved(b, dy), box).Empty()) return none;
    for (const GLPixelRect& f : footprint(d)) addRect(rects, intersect(moved(f, dy), box));
  }
  // Outside the box, what differs as the single rectangle counts it: the
  // draws without an identical partner (draws wholly inside the box are the
  // box's business above).
  for (size_t i = 0; i < n; ++i)
    if (matchNew[i] < 0 && pairNew[i] < 0 && !inside(boundsOf(frame[i]), box))
      addRect(rects, intersect(boundsOf(frame[i]), stage));
  for (size_t j = 0; j < m; ++j)
    if (matchOld[j] < 0 && pairOld[j] < 0 && !inside(boundsOf(last[j]), box))
      addRect(rects, intersect(boundsOf(last[j]), stage));

  // Not worth a copy when the repaint covers most of the box anyway.
  long long inBox = 0;
  for (const GLPixelRect& r : rects) inBox += intersect(r, box).Pixels();
  if (inBox * 4 >= box.Pixels() * 3) return none;

  merge(rects);
  out.shifted = true;
  out.box = box;
  out.dy = dy;
  out.repaint = std::move(rects);
  return out;
}
