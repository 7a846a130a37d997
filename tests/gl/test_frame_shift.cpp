// Scrolling by copying, decided from two recorded frames alone: a window with
// a list box of rows over a background, a border and a scroll bar, drawn as
// GLObj records it, in two states. Where a shift is found, a small software
// compositor checks its whole claim: the last frame's pixels copied moved,
// then the rectangles repainted, give exactly the new frame drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gl/GLFrameShift.h"
#include "gl/GLInclude.h"

namespace {

using Draw = GLObj::RecordedDraw;
constexpr int kW = 320, kH = 480;
const GLPixelRect kBox{20, 40, 280, 440};    // the list's scissor box
const GLPixelRect kBox2{290, 40, 318, 200};  // a second list beside it
const GLPixelRect kLabel{10, 450, 100, 470};
constexpr int kRowHeight = 50, kRows = 20;

enum class Back { None, Flat, Gradient, Textured };

struct Scene {
  float scroll = 0.0f;  // the rows' translation, pixels up
  Back back = Back::Flat;
  bool border = false;      // a line around the box, drawn before the rows
  bool bar = true;          // a scroll bar over the box, after the rows
  int label = 0;            // a label outside the box: its colour
  int changedRow = -1;      // a row whose picture is another
  float rotation = 0.0f;    // radians, about the rows' origin
  float secondScroll = -1;  // a second list's scroll; < 0: none
};

uint64_t mix(uint64_t h, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  h ^= bits + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 1099511628211ull;
}

// What a draw is in the compositor: how it colours a pixel it covers.
enum class Paint { Clear, Flat, Gradient, Texture, Row, Line };
struct Drawn {
  Draw d;
  Paint paint;
  int id;
  float ty;            // the row's translation
  GLPixelRect ring{};  // a line's pixels: the ring just inside this rectangle
};

GLPixelRect clipTo(GLPixelRect r, const GLPixelRect& c) {
  r.x0 = std::max(r.x0, c.x0), r.y0 = std::max(r.y0, c.y0);
  r.x1 = std::min(r.x1, c.x1), r.y1 = std::min(r.y1, c.y1);
  if (r.x1 < r.x0) r.x1 = r.x0;
  if (r.y1 < r.y0) r.y1 = r.y0;
  return r;
}

class Frames {
 public:
  std::vector<Drawn> items;
  std::vector<Draw> Draws() const {
    std::vector<Draw> out;
    for (const Drawn& i : items) out.push_back(i.d);
    return out;
  }

  void Clear() {
    Drawn i{};
    i.d.clear = true;
    i.d.clearMask = GL_COLOR_BUFFER_BIT;
    setViewport(i.d);
    set(i.d.bounds, GLPixelRect{0, 0, kW, kH});
    i.d.hash = 77;
    i.paint = Paint::Clear;
    i.id = 1;
    items.push_back(i);
  }
  // A rectangle drawn as a four-vertex strip, moved by (tx, ty) through the
  // modelview; clipped to `scissor` when it has one.
  Drawn& Quad(const GLPixelRect& r, Paint paint, int id, float tx, float ty, const GLPixelRect* scissor,
              float rotation = 0.0f) {
    Drawn i{};
    Draw& d = i.d;
    setViewport(d);
    identity(d.modelview);
    d.modelview[0] = d.modelview[5] = std::cos(rotation);
    d.modelview[1] = std::sin(rotation);
    d.modelview[4] = -std::sin(rotation);
    d.modelview[12] = tx;
    d.modelview[13] = ty;
    d.texturing = paint == Paint::Texture || paint == Paint::Row;
    d.texture = d.texturing ? unsigned(id) : 0u;
    d.format = paint == Paint::Gradient ? GL_C4UB_V2F : d.texturing ? GL_T2F_V3F : GL_V2F;
    d.mode = GL_TRIANGLE_STRIP;
    d.count = 4;
    const float xs[4] = {float(r.x0), float(r.x1), float(r.x0), float(r.x1)};
    const float ys[4] = {float(r.y0), float(r.y0), float(r.y1), float(r.y1)};
    for (int v = 0; v < 4; ++v) {
      if (d.format == GL_T2F_V3F) d.data.insert(d.data.end(), {0.0f, 0.0f, xs[v], ys[v], 0.0f});
      if (d.format == GL_C4UB_V2F) d.data.insert(d.data.end(), {float(v), xs[v], ys[v]});
      if (d.format == GL_V2F) d.data.insert(d.data.end(), {xs[v], ys[v]});
    }
    GLPixelRect b = r;
    if (rotation == 0.0f) {
      b.x0 += int(std::floor(tx)), b.x1 += int(std::ceil(tx));
      b.y0 += int(std::floor(ty)), b.y1 += int(std::ceil(ty));
    } else {
      b = GLPixelRect{0, 0, kW, kH};
    }
    b = clipTo(b, GLPixelRect{0, 0, kW, kH});
    if (scissor) {
      d.scissor = true;
      d.scissorBox[0] = scissor->x0, d.scissorBox[1] = scissor->y0;
      d.scissorBox[2] = scissor->x1 - scissor->x0, d.scissorBox[3] = scissor->y1 - scissor->y0;
      b = clipTo(b, *scissor);
    }
    set(d.bounds, b);
    uint64_t shape = mix(mix(mix(uint64_t(paint), id), rotation), d.format);
    for (float f : d.data) shape = mix(shape, f);
    if (scissor) shape = mix(mix(shape, scissor->x0), scissor->y1);
    d.shapeHash = shape;
    d.hash = mix(mix(shape, tx), ty);
    i.paint = paint;
    i.id = id;
    i.ty = ty;
    items.push_back(i);
    return items.back();
  }
  // A line loop through the centres of the box's outermost pixels.
  void Border(const GLPixelRect& r) {
    Drawn i{};
    Draw& d = i.d;
    setViewport(d);
    identity(d.modelview);
    d.format = GL_V2F;
    d.mode = GL_LINE_LOOP;
    d.count = 4;
    const float x0 = float(r.x0) + 0.5f, x1 = float(r.x1) - 0.5f, y0 = float(r.y0) + 0.5f, y1 = float(r.y1) - 0.5f;
    d.data = {x0, y0, x1, y0, x1, y1, x0, y1};
    set(d.bounds, GLPixelRect{r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2});
    d.shapeHash = 991;
    d.hash = 992;
    i.paint = Paint::Line;
    i.id = 5;
    i.ring = r;
    items.push_back(i);
  }

 private:
  static void set(int* out, const GLPixelRect& r) { out[0] = r.x0, out[1] = r.y0, out[2] = r.x1, out[3] = r.y1; }
  static void identity(float* m) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  }
  // The whole stage, pixels as scene units.
  static void setViewport(Draw& d) {
    d.viewport[0] = d.viewport[1] = 0;
    d.viewport[2] = kW;
    d.viewport[3] = kH;
    for (int i = 0; i < 16; ++i) d.projection[i] = 0.0f;
    d.projection[0] = 2.0f / kW;
    d.projection[5] = 2.0f / kH;
    d.projection[10] = -1.0f;
    d.projection[12] = d.projection[13] = -1.0f;
    d.projection[15] = 1.0f;
  }
};

Frames Build(const Scene& s) {
  Frames f;
  f.Clear();
  const GLPixelRect window{10, 20, 300, 445};
  if (s.back == Back::Flat) f.Quad(window, Paint::Flat, 10, 0, 0, nullptr);
  if (s.back == Back::Gradient) f.Quad(window, Paint::Gradient, 11, 0, 0, nullptr);
  if (s.back == Back::Textured) f.Quad(window, Paint::Texture, 12, 0, 0, nullptr);
  if (s.border) f.Border(kBox);
  for (int k = 0; k < kRows; ++k) {
    const GLPixelRect row{kBox.x0, kBox.y1 - kRowHeight * (k + 1), kBox.x1, kBox.y1 - kRowHeight * k};
    // The list draws the rows that show.
    if (float(row.y1) + s.scroll <= float(kBox.y0) || float(row.y0) + s.scroll >= float(kBox.y1)) continue;
    const int id = 100 + k + (k == s.changedRow ? 1000 : 0);
    f.Quad(row, Paint::Row, id, 0, s.scroll, &kBox, s.rotation);
  }
  if (s.secondScroll >= 0.0f) {
    for (int k = 0; k < 10; ++k) {
      const GLPixelRect row{kBox2.x0, kBox2.y1 - 30 * (k + 1), kBox2.x1, kBox2.y1 - 30 * k};
      f.Quad(row, Paint::Row, 300 + k, 0, s.secondScroll, &kBox2);
    }
  }
  if (s.bar) {
    const int top = kBox.y1 - 10 - int(s.scroll / 4.0f);
    f.Quad(GLPixelRect{kBox.x1 - 8, top - 60, kBox.x1 - 2, top}, Paint::Flat, 20, 0, 0, nullptr);
  }
  if (s.label) f.Quad(kLabel, Paint::Flat, 30 + s.label, 0, 0, nullptr);
  return f;
}

// The compositor: each draw folds its colour at a pixel into what was there,
// so that any difference in the draws, their order or what lies under them
// shows.
uint64_t colourAt(const Drawn& i, int x, int y) {
  switch (i.paint) {
    case Paint::Clear:
    case Paint::Flat:
      return uint64_t(i.id);
    case Paint::Line:
      return uint64_t(i.id);
    case Paint::Gradient:
      return uint64_t(i.id) * 31 + uint64_t(y);
    case Paint::Texture:
      return uint64_t(i.id) * 31 + uint64_t(x) * 7 + uint64_t(y) * 13;
    case Paint::Row:
      // The picture moves with the row.
      return uint64_t(i.id) * 97 + uint64_t(x) * 7 + uint64_t(int64_t(std::lround(float(y) - i.ty)) * 13);
  }
  return 0;
}

bool covers(const Drawn& i, int x, int y) {
  const int* b = i.d.bounds;
  if (x < b[0] || x >= b[2] || y < b[1] || y >= b[3]) return false;
  if (i.paint != Paint::Line) return true;
  const GLPixelRect& r = i.ring;
  return x == r.x0 || x == r.x1 - 1 || y == r.y0 || y == r.y1 - 1;
}

using Image = std::vector<uint64_t>;

uint64_t pixel(const Frames& f, int x, int y) {
  uint64_t v = 0;
  for (const Drawn& i : f.items) {
    if (!covers(i, x, y)) continue;
    v = i.paint == Paint::Clear ? colourAt(i, x, y) : v * 1000003 + colourAt(i, x, y);
  }
  return v;
}

Image Whole(const Frames& f) {
  Image img(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img[size_t(y) * kW + size_t(x)] = pixel(f, x, y);
  return img;
}

// The last frame's pixels, the box copied moved, the rectangles repainted.
Image ByCopy(const Image& last, const Frames& now, const GLFrameShift& s) {
  Image img = last;
  const GLPixelRect& b = s.box;
  for (int y = b.y0; y < b.y1; ++y) {
    const int from = y - s.dy;
    if (from < b.y0 || from >= b.y1) continue;
    for (int x = b.x0; x < b.x1; ++x) img[size_t(y) * kW + size_t(x)] = last[size_t(from) * kW + size_t(x)];
  }
  for (const GLPixelRect& r : s.repaint)
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) img[size_t(y) * kW + size_t(x)] = pixel(now, x, y);
  return img;
}

bool Contains(const std::vector<GLPixelRect>& rects, const GLPixelRect& r) {
  for (const GLPixelRect& c : rects)
    if (r.x0 >= c.x0 && r.y0 >= c.y0 && r.x1 <= c.x1 && r.y1 <= c.y1) return true;
  return false;
}

TEST(FrameShift, MovedRowsAreCopiedAndTheRestRepainted) {
  struct Case {
    const char* what;
    Scene last, now;
    int dy;  // 0: no shift may be found
  };
  Scene base;
  auto with = [](Scene s, const std::function<void(Scene&)>& f) {
    f(s);
    return s;
  };
  const Case cases[] = {
      {"up a few pixels", base, with(base, [](Scene& s) { s.scroll = 7; }), 7},
      {"down a few pixels", with(base, [](Scene& s) { s.scroll = 30; }), with(base, [](Scene& s) { s.scroll = 23; }),
       -7},
      {"by one pixel", base, with(base, [](Scene& s) { s.scroll = 1; }), 1},
      {"by more than a row: rows leave at the top and come in at the bottom",
       with(base, [](Scene& s) { s.scroll = 20; }), with(base, [](Scene& s) { s.scroll = 93; }), 73},
      {"rows come in at the top", with(base, [](Scene& s) { s.scroll = 93; }),
       with(base, [](Scene& s) { s.scroll = 20; }), -73},
      {"over only the frame's clear", with(base, [](Scene& s) { s.back = Back::None; }),
       with(base, [](Scene& s) { s.back = Back::None, s.scroll = 12; }), 12},
      {"with a border drawn under the rows", with(base, [](Scene& s) { s.border = true; }),
       with(base, [](Scene& s) { s.border = true, s.scroll = 9; }), 9},
      {"without a scroll bar", with(base, [](Scene& s) { s.bar = false; }),
       with(base, [](Scene& s) { s.bar = false, s.scroll = 5; }), 5},
      {"and a label changes outside the box", with(base, [](Scene& s) { s.label = 1; }),
       with(base, [](Scene& s) { s.label = 2, s.scroll = 8; }), 8},
      {"nothing changes", base, base, 0},
      {"over a textured background", with(base, [](Scene& s) { s.back = Back::Textured; }),
       with(base, [](Scene& s) { s.back = Back::Textured, s.scroll = 7; }), 0},
      {"over a gradient", with(base, [](Scene& s) { s.back = Back::Gradient; }),
       with(base, [](Scene& s) { s.back = Back::Gradient, s.scroll = 7; }), 0},
      {"a row changes as it moves", base, with(base, [](Scene& s) { s.scroll = 7, s.changedRow = 2; }), 0},
      {"a row changes in place", base, with(base, [](Scene& s) { s.changedRow = 2; }), 0},
      {"two lists move by different amounts", with(base, [](Scene& s) { s.secondScroll = 0; }),
       with(base, [](Scene& s) { s.scroll = 7, s.secondScroll = 3; }), 0},
      {"by half a pixel and more", base, with(base, [](Scene& s) { s.scroll = 3.5f; }), 0},
      {"rows drawn turned", with(base, [](Scene& s) { s.rotation = 0.01f; }),
       with(base, [](Scene& s) { s.rotation = 0.01f, s.scroll = 7; }), 0},
      {"by the whole box", base, with(base, [](Scene& s) { s.scroll = 400; }), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Frames last = Build(c.last), now = Build(c.now);
    const GLFrameShift s = FindFrameShift(last.Draws(), now.Draws(), kW, kH);
    if (c.dy == 0) {
      EXPECT_FALSE(s.shifted);
      continue;
    }
    ASSERT_TRUE(s.shifted);
    EXPECT_EQ(s.dy, c.dy);
    EXPECT_EQ(s.box.x0, kBox.x0);
    EXPECT_EQ(s.box.y1, kBox.y1);
    // The strip the move exposed is repainted; the repaint stays well
    // under the box (else the copy saves nothing).
    const GLPixelRect strip = c.dy > 0 ? GLPixelRect{kBox.x0, kBox.y0, kBox.x1, kBox.y0 + c.dy}
                                       : GLPixelRect{kBox.x0, kBox.y1 + c.dy, kBox.x1, kBox.y1};
    EXPECT_TRUE(Contains(s.repaint, strip));
    if (c.last.label != c.now.label) {
      EXPECT_TRUE(Contains(s.repaint, kLabel));
    }
    long long area = 0;
    for (const GLPixelRect& r : s.repaint) {
      EXPECT_FALSE(r.Empty());
      EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= kW && r.y1 <= kH);
      area += r.Pixels();
    }
    EXPECT_LT(area, s.box.Pixels() / 2);
    const Image want = Whole(now), got = ByCopy(Whole(last), now, s);
    size_t wrong = 0;
    for (size_t p = 0; p < want.size(); ++p) wrong += want[p] != got[p];
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
