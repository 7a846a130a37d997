/*
 * Turns a string into textured quads centred on the current origin and redoes the costly steps
 * only when their inputs change. Text passes through codesOf() for character codes, shaped() for
 * glyphs in line order, buildMeshes() for quads grouped by atlas page, and drawCodes() for the GL
 * calls. Measuring, caret placement and fitting use the same shaped glyphs, so they count pixels
 * alike. release() drops the font together with the results cached from it. Until a font is
 * loaded, nothing is drawn and widths are 0. Queued transforms last for one Draw() call.
 */
#include "gl/GLText.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "base/VRedraw.h"
#include "gl/GLDrawState.h"
#include "gl/GLEnv.h"
#include "gl/GlyphAtlas.h"
#include "gl/VFont.h"

// Shared by all text drawers; a font taken in Load() goes back to it in release().
GLFont GLText::gFontMng;
bool GLText::gScale = false;
// Stays at 1 while scaling is off, because drawCodes() divides translations by these factors
// without looking at gScale.
float GLText::gScaleV[3] = {1.0f, 1.0f, 1.0f};

namespace {
constexpr float kRadToDeg = 180.0f / 3.1415927f;
// Index arrays are 16-bit: a string mesh holds at most this many glyphs.
constexpr size_t kMaxMeshGlyphs = 65535 / 6;

// The fallback of 1 keeps SetTracking() from dividing by zero before the screen has a height.
float screenHeightOr1() {
  const unsigned h = GLEnv::MainSize().height;
  return h ? float(h) : 1.0f;
}

// Whether a glyph takes the tracking after it.
inline bool tracked(const ShapedGlyph& g) {
  // A combining mark with zero advance takes no tracking, so it stays on its letter; measure(),
  // CaretColumns() and buildMeshes() must all apply this same test.
  return g.centred || g.advance > 0;
}

// A mark or joiner that belongs to the character before it: a text is never cut there.
bool joinsPrevious(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  // Besides combining marks this covers the zero-width joiner, variation selectors, emoji skin
  // tones and low surrogates, so a pair of 16-bit units is not split either.
  return (u >= 0x0300 && u <= 0x036F) || (u >= 0x0483 && u <= 0x0489) || (u >= 0x0591 && u <= 0x05C7) ||
         (u >= 0x0610 && u <= 0x061A) || (u >= 0x064B && u <= 0x065F) || u == 0x0670 || (u >= 0x06D6 && u <= 0x06ED) ||
         (u >= 0x0900 && u <= 0x0903) || (u >= 0x093A && u <= 0x094F) ||
         (u >= 0x0E31 && u <= 0x0E3A && u != 0x0E32 && u != 0x0E33) || (u >= 0x0E47 && u <= 0x0E4E) ||
         (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF) || (u >= 0x20D0 && u <= 0x20FF) || u == 0x200D ||
         (u >= 0xFE00 && u <= 0xFE0F) || (u >= 0xFE20 && u <= 0xFE2F) || (u >= 0x1F3FB && u <= 0x1F3FF) ||
         (u >= 0xE0100 && u <= 0xE01EF) || (u >= 0xDC00 && u <= 0xDFFF);
}
}  // namespace

void GLText::SetGScale(float x, float y, float z) {
  if (x <= 0.0f || y <= 0.0f || z <= 0.0f || (x == 1.0f && y == 1.0f && z == 1.0f)) {
    gScaleV[0] = gScaleV[1] = gScaleV[2] = 1.0f;
    gScale = false;
    return;
  }
  gScaleV[0] = x;
  gScaleV[1] = y;
  gScaleV[2] = z;
  gScale = true;
}

GLText::GLText() = default;

GLText::~GLText() {
  release();
}

// Safe to repeat: the pointer is cleared after the font is returned. The sentinels -1e9 and -1
// match no real tracking and no width that Fit() looks up.
void GLText::release() {
  if (font_) gFontMng.ReleaseFont(font_);
  font_ = nullptr;
  drawnValid_ = false;
  shapedValid_ = false;
  measuredCodes_.clear();
  measuredTracking_ = -1e9f;
  fitWidth_ = -1;
  // The meshes refer to the atlas pages of the released font's glyphs.
  meshes_.clear();
}

// The old font is given up first, so a failed load leaves the drawer without a font rather than
// with the previous one.
bool GLText::Load(const char* path, unsigned size, int faceIndex) {
  release();
  font_ = gFontMng.Load(path, size, faceIndex);
  return font_ != nullptr;
}

bool GLText::Loadf(const char* path, float fraction, int faceIndex) {
  const unsigned h = GLEnv::MainSize().height;
  // The size is truncated: 0.03125 of a height of 1080 is 33.75, which loads size 33.
  return Load(path, static_cast<unsigned>(fraction * float(h)), faceIndex);
}

void GLText::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VRedraw::Mark();
  color_.r = r;
  color_.g = g;
  color_.b = b;
  color_.a = a;
}

void GLText::SetColor(const VRGBA* c) {
  if (c) color_ = *c;
}

uint32_t GLText::GetColor() const {
  // Red is the lowest byte: r=0x11, g=0x22, b=0x33, a=0x44 gives 0x44332211.
  return uint32_t(color_.r) | uint32_t(color_.g) << 8 | uint32_t(color_.b) << 16 | uint32_t(color_.a) << 24;
}

void GLText::SetTracking(float pixels) {
  if (!GLEnv::GetMainEnv()) return;
  // The screen height spans 2 scene units: 4 pixels at height 1024 become 0.0078125, which
  // measure() turns back into 4.
  tracking_ = pixels / screenHeightOr1() * 2.0f;
}

void GLText::Translate(float x, float y, float z) {
  // Transforms are applied in the order they were queued; the leading flag tells a rotation from a
  // translation.
  transforms_.push_back({false, x, y, z});
}

void GLText::RotateDeg(float x, float y, float z) {
  transforms_.push_back({true, x, y, z});
}

void GLText::Rotate(float x, float y, float z) {
  RotateDeg(x * kRadToDeg, y * kRadToDeg, z * kRadToDeg);
}

// --- shaping and measuring ---

template <typename Ch>
std::u32string GLText::codesOf(const Ch* text) {
  std::u32string codes;
  if (!text) return codes;
  for (; *text; ++text) {
    uint32_t c;
    // Narrow text goes through unsigned char so that bytes from 0x80 up do not become huge codes
    // by sign extension.
    if constexpr (sizeof(Ch) == 1)
      c = static_cast<unsigned char>(*text);
    else
      c = static_cast<uint32_t>(*text);
    c = VFont::DrawnChar(c);
    if (c != VFont::kNoChar) codes.push_back(char32_t(c));
  }
  return codes;
}

// Needs a loaded font. The result refers to a member that the next call with other codes
// overwrites, so don't hold it across another measurement.
const std::vector<ShapedGlyph>& GLText::shaped(const std::u32string& codes) {
  if (!shapedValid_ || shapedFaceEpoch_ != font_->faceEpoch || shapedCodes_ != codes) {
    ShapeLine(*font_, reinterpret_cast<const uint32_t*>(codes.data()), codes.size(), shapedGlyphs_);
    shapedCodes_ = codes;
    shapedFaceEpoch_ = font_->faceEpoch;  // after shaping: it may have opened a face
    shapedValid_ = true;
  }
  return shapedGlyphs_;
}

GLText::Measure GLText::measure(const std::u32string& codes) {
  Measure m;
  if (!font_ || codes.empty()) return m;
  if (measuredTracking_ == tracking_ && measuredCodes_ == codes && shapedValid_ && shapedFaceEpoch_ == font_->faceEpoch)
    return measured_;
  // Tracking is cut to whole pixels here, while the scene-unit width below keeps its fraction.
  const int extra = static_cast<int>(screenHeightOr1() * tracking_ * 0.5f);
  // Advances are in 1/64 device pixels: 640 is 10 pixels, and with 1000 device pixels per stage
  // that is 0.02 units.
  const float perUnit = 2.0f / 64.0f / font_->DevicePerStage();
  for (const ShapedGlyph& g : shaped(codes)) {
    if (!tracked(g)) continue;
    m.pixels += font_->LogicalAdvance(g.advance) + extra;
    m.units += float(g.advance) * perUnit + tracking_;
  }
  measuredCodes_ = codes;
  measuredTracking_ = tracking_;
  measured_ = m;
  return m;
}

int GLText::GetStringSize(const wchar_t* text) {
  return measure(codesOf(text)).pixels;
}
int GLText::GetStringSize(const char* text) {
  return measure(codesOf(text)).pixels;
}
float GLText::GetStringSizef(const wchar_t* text) {
  return measure(codesOf(text)).units;
}
float GLText::GetStringSizef(const char* text) {
  return measure(codesOf(text)).units;
}

// Lays the glyphs out in visual order, records each cluster's span, then reads the carets off in
// text order. Left-to-right widths 10 and 12 give 0, 10, 22; the same widths right to left give
// 22, 12, 0.
std::vector<int> GLText::CaretColumns(const wchar_t* text) {
  const size_t n = text ? std::wcslen(text) : 0;
  std::vector<int> out(n + 1, 0);
  if (!font_ || n == 0) return out;
  // Characters that draw nothing are left out of the codes: the index of
  // each character's code (that of the next code for one left out).
  std::vector<size_t> codeOf(n + 1);
  std::u32string codes;
  for (size_t i = 0; i < n; ++i) {
    codeOf[i] = codes.size();
    const uint32_t c = VFont::DrawnChar(static_cast<uint32_t>(text[i]));
    if (c != VFont::kNoChar) codes.push_back(char32_t(c));
  }
  codeOf[n] = codes.size();
  if (codes.empty()) return out;
  // Every cluster's span on the line, its glyphs' pixels as measure() counts them.
  struct Cell {
    int left = 0, right = 0;
    bool rtl = false, seen = false;
  };
  const size_t m = codes.size();
  std::vector<Cell> cells(m);
  const int extra = static_cast<int>(screenHeightOr1() * tracking_ * 0.5f);
  int x = 0;
  for (const ShapedGlyph& g : shaped(codes)) {
    const int w = tracked(g) ? font_->LogicalAdvance(g.advance) + extra : 0;
    // The clamp keeps a cluster index past the end inside the array.
    Cell& c = cells[std::min<size_t>(g.cluster, m - 1)];
    if (!c.seen) {
      c.left = x;
      c.right = x + w;
    } else {
      // Several glyphs of one cluster widen its span, so a letter and its marks count as one cell.
      c.left = std::min(c.left, x);
      c.right = std::max(c.right, x + w);
    }
    c.rtl = g.rtl;
    c.seen = true;
    x += w;
  }
  // A code belongs to the cluster that starts at or before it.
  std::vector<const Cell*> cellOf(m, nullptr);
  const Cell* cur = nullptr;
  // In a ligature of two codes only the first has a cell, and the second borrows it: at width 11
  // the carets are 0, 11, 11.
  for (size_t k = 0; k < m; ++k) {
    if (cells[k].seen) cur = &cells[k];
    cellOf[k] = cur;
  }
  auto leading = [](const Cell* c) { return c ? (c->rtl ? c->right : c->left) : 0; };
  auto trailing = [](const Cell* c) { return c ? (c->rtl ? c->left : c->right) : 0; };
  for (size_t i = 0; i <= n; ++i) {
    const size_t k = codeOf[i];
    // A caret follows the character before it, so only positions with no code before them use a
    // leading edge.
    out[i] = k == 0 ? leading(cellOf[0]) : trailing(cellOf[k - 1]);
  }
  return out;
}

std::wstring GLText::Fit(const std::wstring& text, int maxPixels) {
  if (maxPixels <= 0 || !font_ || text.empty()) return text;
  // A long label drawn every frame skips the search, which shapes a new string for each probe.
  if (fitWidth_ == maxPixels && fitIn_ == text) return fitOut_;
  std::wstring out = text;
  if (GetStringSize(text.c_str()) > maxPixels) {
    // The longest beginning that fits with the ellipsis (widths grow with length).
    size_t lo = 0, hi = text.size();
    while (lo < hi) {
      // Rounding up guarantees progress: with lo=3 and hi=4, rounding down would pick 3 again and
      // never end.
      const size_t mid = (lo + hi + 1) / 2;
      const std::wstring probe = text.substr(0, mid) + L'\u2026';
      if (GetStringSize(probe.c_str()) <= maxPixels)
        lo = mid;
      else
        hi = mid - 1;
    }
    while (lo > 0 && joinsPrevious(text[lo])) --lo;
    while (lo > 0 && text[lo - 1] == L' ') --lo;
    // The cut has moved back past marks and spaces, so "Hello world" cut after six characters
    // shows "Hello…". With lo at 0 the ellipsis stands alone, even if it is wider than the limit.
    out = text.substr(0, lo) + L'\u2026';
  }
  fitIn_ = text;
  fitWidth_ = maxPixels;
  fitOut_ = out;
  return out;
}

// --- drawing ---

void GLText::Draw(const wchar_t* text) {
  if (text && *text) {
    if (maxWidth_ > 0 && font_)
      drawCodes(codesOf(Fit(text, maxWidth_).c_str()));
    else
      drawCodes(codesOf(text));
  }
  // Cleared even when the text is null or empty, so that stale transforms don't move the next
  // string.
  transforms_.clear();
}

void GLText::Draw(const char* text) {
  if (text && *text) {
    if (maxWidth_ > 0 && font_) {
      std::wstring wide;
      // Each byte is widened unchanged, so codesOf() maps it just as it would in narrow text.
      for (const char* p = text; *p; ++p) wide.push_back(wchar_t(static_cast<unsigned char>(*p)));
      drawCodes(codesOf(Fit(wide, maxWidth_).c_str()));
    } else {
      drawCodes(codesOf(text));
    }
  }
  transforms_.clear();
}

void GLText::buildMeshes(const std::vector<ShapedGlyph>& glyphs) {
  VFont& f = *font_;
  GlyphAtlas& atlas = GlyphAtlas::Get();
  atlas.NextUse();
  const float D = f.DevicePerStage();
  const float perUnit = 2.0f / 64.0f / D;  // 26.6 device pixels to scene units
  float W = 0.0f;
  for (const ShapedGlyph& g : glyphs)
    if (tracked(g)) W += float(g.advance) * perUnit + tracking_;
  struct Bucket {
    int page;
    std::vector<float> verts;
  };
  std::vector<Bucket> buckets;
  // Half the line width to the left of the origin; W includes the tracking after the last tracked
  // glyph, as measure() does.
  float pen = -W / 2.0f;
  // The baseline lies half the font's pixel size below the origin: size 24 at 1000 device pixels
  // per stage gives -0.024.
  const float baseY = -float(f.pixelSize / 2) / D * 2.0f;
  for (const ShapedGlyph& g : glyphs) {
    const float adv = float(g.advance) * perUnit;
    const FontFace::Glyph& gi = g.face->GetGlyph(g.index, true);
    // A space has no bitmap and gets no quad, but still moves the pen below.
    if (gi.width > 0 && gi.rows > 0 && atlas.Valid(gi.slot)) {
      atlas.Touch(gi.slot.page);
      const float w = float(gi.width), h = float(gi.rows);
      const float cx =
          g.centred ? pen + adv / 2.0f : pen + (float(g.xOffset) / 64.0f + float(gi.left) + w / 2.0f) / D * 2.0f;
      const float cy = baseY + (float(gi.top) - h * 0.5f) / D * 2.0f + float(g.yOffset) * perUnit;
      // These are half extents: w device pixels span 2w/D units, so each side of the centre gets
      // w/D.
      const float hw = w / D, hh = h / D;
      const float S = float(atlas.Side(gi.slot.page));
      // Texture coordinates are fractions of the page side: x=32 and width 16 on a 512 page run
      // from 0.0625 to 0.09375.
      const float s0 = float(gi.slot.x) / S, t0 = float(gi.slot.y) / S;
      const float s1 = s0 + w / S, t1 = t0 + h / S;
      auto it = std::find_if(buckets.begin(), buckets.end(), [&](const Bucket& b) { return b.page == gi.slot.page; });
      if (it == buckets.end()) {
        buckets.push_back({gi.slot.page, {}});
        // The iterator is taken anew because push_back may have moved the buckets.
        it = buckets.end() - 1;
      }
      // A glyph takes 30 floats: six vertices of s, t, x, y, z. Beyond the limit glyphs are left
      // out, but the pen still advances.
      if (it->verts.size() / 30 < kMaxMeshGlyphs) {
        const float x0 = cx - hw, x1 = cx + hw, y0 = cy + hh, y1 = cy - hh;
        it->verts.insert(it->verts.end(), {s0, t0, x0, y0, 0, s0, t1, x0, y1, 0, s1, t0, x1, y0, 0,
                                           s0, t1, x0, y1, 0, s1, t0, x1, y0, 0, s1, t1, x1, y1, 0});
      }
    }
    if (tracked(g)) pen += adv + tracking_;
  }
  meshes_.clear();
  meshes_.reserve(buckets.size());
  for (const Bucket& b : buckets) {
    // Held by pointer because GLTex contains an atomic and can't be moved when a vector grows.
    meshes_.push_back(std::make_unique<PageMesh>());
    PageMesh& m = *meshes_.back();
    m.page = b.page;
    m.color = atlas.PageKind(b.page) == GlyphAtlas::Kind::Color;
    m.mesh.SetVertexElements(b.verts.data(), static_cast<unsigned>(b.verts.size() / 5), GL_TRIANGLES, GL_T2F_V3F);
    // The mesh only borrows the page's texture, so discarding the mesh leaves the atlas page
    // intact.
    m.mesh.AssignTexture(atlas.Texture(b.page));
  }
  ++meshBuilds_;
}

void GLText::drawCodes(const std::u32string& codes) {
  if (font_) font_->Revive();  // released when an earlier display loop ended
  if (!font_ || !font_->Primary() || codes.empty()) return;
  VFont& f = *font_;
  gFontMng.SelectFont(font_);
  GlyphAtlas& atlas = GlyphAtlas::Get();

  const bool stale = !drawnValid_ || drawnCodes_ != codes || drawnTracking_ != tracking_ ||
                     drawnEvictions_ != atlas.Evictions() || drawnFaceEpoch_ != f.faceEpoch;
  if (stale) {
    buildMeshes(shaped(codes));
    drawnCodes_ = codes;
    drawnTracking_ = tracking_;
    drawnFaceEpoch_ = f.faceEpoch;
    // An eviction while this string was placed leaves it stale for the next draw.
    drawnEvictions_ = atlas.Evictions();
    drawnValid_ = true;
  }
  // A string of spaces alone ends here, before any GL state is changed.
  if (meshes_.empty()) return;

  GLEnv* env = GLEnv::GetMainEnv();
  const bool depthOff = env && env->GetClearMode() == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) && GLG::gLDepth_test;
  if (depthOff) gls::DepthTest(false);
  gls::Texture2D(true);
  gls::TexEnvMode(static_cast<float>(GL_MODULATE));
  glPushMatrix();
  if (gScale) {
    gls::Normalize(true);
    // Scales only if the recorded factors differ, so a scale already in force isn't applied twice;
    // the record returns to 1 before the matrix is popped.
    if (GLG::gLScaleF[0] != gScaleV[0] || GLG::gLScaleF[1] != gScaleV[1] || GLG::gLScaleF[2] != gScaleV[2]) {
      GLG::gLScaleF[0] = gScaleV[0];
      GLG::gLScaleF[1] = gScaleV[1];
      GLG::gLScaleF[2] = gScaleV[2];
      glScalef(gScaleV[0], gScaleV[1], gScaleV[2]);
    }
  }
  atlas.NextUse();
  for (auto& pm : meshes_) {
    PageMesh& m = *pm;
    // Pages are touched on every draw, not just on a rebuild, so a cached string still counts as
    // using them.
    atlas.Touch(m.page);
    // Colour glyphs keep their own colours; the text's alpha still fades them.
    if (m.color)
      glColor4ub(255, 255, 255, color_.a);
    else
      glColor4ub(color_.r, color_.g, color_.b, color_.a);
    // Every page's mesh gets the whole queue, which keeps the parts of a string together.
    // Translations are divided by the scale already in the matrix: 0.5 under scale 2 is passed as
    // 0.25 and still moves 0.5.
    for (const vTransform& t : transforms_) {
      if (t.rotation)
        m.mesh.RotateDeg(t.x, t.y, t.z);
      else
        m.mesh.Translate(t.x / gScaleV[0], t.y / gScaleV[1], t.z / gScaleV[2]);
    }
    m.mesh.DrawEnabledNC();
  }
  if (gScale) {
    GLG::gLScaleF[0] = GLG::gLScaleF[1] = GLG::gLScaleF[2] = 1.0f;
    gls::Normalize(false);
  }
  glPopMatrix();
  // Depth testing comes back on only if this call turned it off.
  if (depthOff) gls::DepthTest(true);
}
