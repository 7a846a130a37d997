/*
 * Turns a font file into luminance-alpha textures, per-glyph metrics and one textured mesh per
 * glyph. Load clears the old state, records the request, works out the raster size and hands over
 * to one of two loaders, which share the rasterising, cell filling and upload helpers. The
 * FreeType session lives inside a loader call, so nothing of it outlasts the load. A loader may
 * stop half way, since Load then frees whatever it had built. ReleaseTextures drops the GL objects
 * but keeps path, size and metrics, from which Revive can load again.
 */
#include "gl/VFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gl/GLDrawState.h"
#include "gl/GLEnv.h"
#include "gl/GLRelease.h"

namespace {

// FreeType library, face and glyph objects, released on every exit path.
struct FtSession {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the other
  // order would release the face twice.
  ~FtSession() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  bool open(const char* path, int faceIndex, unsigned size, unsigned dpi) {
    if (FT_Init_FreeType(&lib) != 0) return false;
    if (FT_New_Face(lib, path, faceIndex, &face) != 0) return false;
    // FreeType takes the size in 1/64 points, so 72 becomes 4608. What that is in pixels depends
    // on dpi: 72 points are 72 pixels per em at 72 dpi and 96 pixels at 96 dpi.
    const FT_F26Dot6 s = static_cast<FT_F26Dot6>(size) * 64;
    return FT_Set_Char_Size(face, s, s, dpi, dpi) == 0;
  }
};

struct GlyphBitmap {
  FT_Glyph glyph = nullptr;
  ~GlyphBitmap() {
    if (glyph) FT_Done_Glyph(glyph);
  }
};

// One rendered glyph: coverage rows top first, and its metrics.
struct Raster {
  int width = 0;
  int rows = 0;
  int top = 0;
  long advanceX = 0;  // 26.6
  std::vector<uint8_t> coverage;
};

bool rasterise(FT_Face face, unsigned long code, Raster& out) {
  // A character the face lacks gives index 0, which loads the font's missing-glyph shape, so it
  // doesn't fail the font.
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  GlyphBitmap g;
  if (FT_Get_Glyph(face->glyph, &g.glyph) != 0) return false;
  // The last argument destroys the unrendered glyph and puts the bitmap glyph in its place. On
  // failure the old glyph stays in g, so the destructor frees the right object either way.
  if (FT_Glyph_To_Bitmap(&g.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
  auto* bg = reinterpret_cast<FT_BitmapGlyph>(g.glyph);
  const FT_Bitmap& bm = bg->bitmap;
  // An empty bitmap, such as a space, passes whatever its pixel mode, because there are no pixels
  // to misread.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) return false;
  out.width = static_cast<int>(bm.width);
  out.rows = static_cast<int>(bm.rows);
  out.top = bg->top;
  out.advanceX = face->glyph->advance.x;
  out.coverage.assign(size_t(out.width) * out.rows, 0);
  // Rows are copied through the pitch, whatever padding FreeType chose.
  for (int r = 0; r < out.rows; ++r) {
    // With a negative pitch the buffer begins with the bottom row, so the top row is read from its
    // end: with 3 rows and a pitch of -4, row 0 starts at byte 8.
    const unsigned char* src =
        bm.pitch >= 0 ? bm.buffer + size_t(r) * bm.pitch : bm.buffer + size_t(out.rows - 1 - r) * (-bm.pitch);
    std::memcpy(&out.coverage[size_t(r) * out.width], src, size_t(out.width));
  }
  return true;
}

// Luminance 255 wherever there is coverage, alpha = coverage.
void fillCell(std::vector<uint8_t>& buf, unsigned stride, unsigned x0, unsigned y0, unsigned w, unsigned h,
              const Raster& g) {
  for (unsigned r = 0; r < h; ++r) {
    for (unsigned c = 0; c < w; ++c) {
      // The source row step is the glyph's full width even when w was cut to the cell; stepping by
      // w would shear the picture. stride counts pixels, and each pixel takes two bytes.
      const uint8_t a = g.coverage[size_t(r) * g.width + c];
      uint8_t* px = &buf[(size_t(y0 + r) * stride + (x0 + c)) * 2];
      px[0] = a ? 255 : 0;
      px[1] = a;
    }
  }
}

// Returns 0 when GL hands out no texture name, which the loaders treat as a failed load. The new
// texture is left bound.
unsigned uploadLA(unsigned side_w, unsigned side_h, const uint8_t* data) {
  GLuint id = 0;
  glGenTextures(1, &id);
  if (!id) return 0;
  gls::BindTexture(id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint align = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  // Rows are packed at two bytes per pixel. A texture one pixel wide has 2-byte rows, and with an
  // alignment of 4 GL would step 4 bytes per row and read past the buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, static_cast<GLsizei>(side_w), static_cast<GLsizei>(side_h), 0,
               GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, data);
  gls::TextureWritten(id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, align);
  return id;
}

}  // namespace

namespace {
// The cells of C1 control codes that hold other characters.
struct TakenCell {
  unsigned glyph;
  unsigned long code;
};
constexpr TakenCell kTakenCells[] = {
    {VFont::kEuroCode, 0x20AC}, {0x85, 0x2026}, {0x92, 0x2019}, {0x96, 0x2013}, {0x97, 0x2014},
};
}  // namespace

unsigned long VFont::CodeForGlyph(unsigned i) {
  for (const TakenCell& t : kTakenCells)
    if (t.glyph == i) return t.code;
  return i;
}

// The inverse of CodeForGlyph: 0x20AC gives 128 and 0x2026 gives 0x85, while 0x85 itself gives
// kNoGlyph because its cell draws another character. 0x80 falls through the loop and gives 128;
// 0x100 is past Latin-1 and gives kNoGlyph.
unsigned VFont::GlyphForCode(unsigned long c) {
  for (const TakenCell& t : kTakenCells) {
    if (t.code == c) return t.glyph;
    // A wide 0x80 has long drawn the euro sign (text fields store it there).
    if (t.glyph == c && t.glyph != kEuroCode) return kNoGlyph;
  }
  return c <= 0xFFu ? static_cast<unsigned>(c) : kNoGlyph;
}

// At scale 1 the fraction is cut off, otherwise the result is rounded to the nearest pixel: 700
// gives 10 at scale 1, and 1400 at scale 2 gives 11.
int VFont::logicalAdvance(long advance26_6) const {
  if (scale == 1.0f) return int(advance26_6 >> 6);
  return int(std::lround(float(advance26_6) / 64.0f / scale));
}

VFont::~VFont() {
  Free();
}

void VFont::Free() {
  deleteTextures();
  bitmapSize.clear();
  advance.clear();
  spacing.clear();
  halfSize.clear();
  glyphCount = 0;
  textureCount = 0;
  atlasSide = 0;
  cell = 0;
}

// The limit is on the side of a square holding all cells. With 256 glyphs, size 64 gives 64 x 16 =
// 1024 and fits; size 65 takes cells of 128, needs 2048 and does not.
bool VFont::UsesAtlas(unsigned size, unsigned count) {
  const double c = GLTex::NextPow2(size);
  const double n = GLTex::NextPow2(count);
  return std::sqrt(c * c * n) <= 1024.0;
}

void VFont::ReleaseTextures() {
  deleteTextures();
  released = true;
}

void VFont::deleteTextures() {
  meshes.clear();
  for (unsigned id : textures) {
    // loadPerGlyph fills the list with zeros first, so a load that stopped half way leaves zeros
    // for the glyphs it never reached.
    if (!id) continue;
    GLuint t = id;
    gls::ForgetTexture(t);
    if (glrelease::ContextCurrent())
      glDeleteTextures(1, &t);
    else
      glrelease::NoteReleasedWithoutContext();
  }
  textures.clear();
}

void VFont::Revive() {
  if (!released) return;
  released = false;
  // A copy, because Load assigns path from the pointer it is given.
  const std::string p = path;
  // Load sets the count to 1, so the holders counted before the release are put back afterwards,
  // even if loading failed.
  const int refs = refCount;
  Load(p.c_str(), size, kGlyphCount, faceIndex);
  refCount = refs;
}

bool VFont::Load(const char* p, unsigned sz, unsigned count, int face) {
  Free();
  failed = false;
  if (!p || !*p || sz == 0 || count == 0) {
    failed = true;
    return false;
  }
  path = p;
  size = sz;
  faceIndex = face;
  refCount = 1;
  float H = 200.0f;
  scale = 1.0f;
  if (GLEnv* env = GLEnv::GetMainEnv()) {
    H = float(env->GetContextSize().height);
    scale = env->GetDrawScale();
    // The height is a divisor in all the scene unit sums of the loaders.
    if (H <= 0.0f) {
      failed = true;
      return false;
    }
  }
  stageHeight = unsigned(H);
  // Rasterised at the device's pixels (s x the size), measured in the
  // stage's: the layout stays that of the logical size, the glyphs are sharp.
  pixelSize = scale == 1.0f ? sz : std::max(1u, static_cast<unsigned>(std::lround(float(sz) * scale)));
  // The choice goes by the logical size, so the draw scale never switches the layout: size 64 at
  // scale 2 still gets an atlas, with cells of 128 and a side of 2048.
  const bool ok = UsesAtlas(sz, count) ? loadAtlas(p, count, H) : loadPerGlyph(p, count, H);
  if (!ok) {
    Free();
    failed = true;
  }
  return ok;
}

bool VFont::loadAtlas(const char* p, unsigned count, float H) {
  const unsigned c = GLTex::NextPow2(pixelSize);
  const unsigned n = GLTex::NextPow2(count);
  // For 256 glyphs the side is 16 cells: a pixel size of 24 gives cells of 32, a side of 512 and
  // 16 cells per row.
  const unsigned S = static_cast<unsigned>(std::lround(std::sqrt(double(c) * c * n)));
  const unsigned perRow = S / c;
  FtSession ft;
  if (!ft.open(p, faceIndex, pixelSize, 72)) return false;
  const float D = H * scale;  // device pixels per stage height
  std::vector<uint8_t> atlas(size_t(S) * S * 2, 0);
  bitmapSize.resize(count);
  advance.resize(count);
  spacing.resize(count);
  halfSize.resize(count);
  std::vector<Raster> glyphs(count);
  for (unsigned i = 0; i < count; ++i) {
    Raster& g = glyphs[i];
    if (!rasterise(ft.face, CodeForGlyph(i), g)) return false;
    // A glyph larger than its cell is cut to the cell, so that it never samples
    // its neighbours.
    const unsigned w = std::min<unsigned>(unsigned(g.width), c);
    const unsigned h = std::min<unsigned>(unsigned(g.rows), c);
    fillCell(atlas, S, (i % perRow) * c, (i / perRow) * c, w, h, g);
    bitmapSize[i] = BiInt(int(w), int(h));
    advance[i] = logicalAdvance(g.advanceX);
    // The stage is 2 units high, so 640 (10 pixels) on 400 device pixels gives 0.05. Unlike
    // advance, this keeps the fraction.
    spacing[i].x = float(g.advanceX) / 64.0f / D * 2.0f;
    // The bitmap's centre lies top - h/2 above the baseline and is then lowered by half the pixel
    // size. For size 24, top 18 and 20 rows that is -12 + 18 - 10 = -4 pixels.
    spacing[i].y = -float(pixelSize / 2) / D * 2.0f + (float(g.top) - float(h) * 0.5f) / D * 2.0f;
    halfSize[i] = BiVector(float(w) / D, float(h) / D);
  }
  // Uploading waits until every glyph is rasterised, so a bad glyph fails the load before any GL
  // texture exists.
  const unsigned tex = uploadLA(S, S, atlas.data());
  if (!tex) return false;
  textures.push_back(tex);
  textureCount = 1;
  atlasSide = S;
  cell = c;
  meshes.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    const float hw = halfSize[i].x, hh = halfSize[i].y;
    // With a side of 512 and cells of 32, glyph 65 is in column 1, row 4, so s0 is 0.0625 and t0
    // is 0.25. The far edges stop at the glyph's own pixels, not at the cell's border.
    const float s0 = float((i % perRow) * c) / float(S);
    const float t0 = float((i / perRow) * c) / float(S);
    const float s1 = s0 + float(bitmapSize[i].x) / float(S);
    const float t1 = t0 + float(bitmapSize[i].y) / float(S);
    // Atlas rows are stored top row first, so t0 is the glyph's top edge.
    const float v[30] = {s0, t0, -hw, hh,  0, s0, t1, -hw, -hh, 0, s1, t0, hw, hh,  0,
                         s0, t1, -hw, -hh, 0, s1, t0, hw,  hh,  0, s1, t1, hw, -hh, 0};
    meshes[i] = std::make_unique<GLTex>();
    meshes[i]->SetVertex(v, 6, GL_TRIANGLES, GL_T2F_V3F);
    meshes[i]->AssignTexture(tex);
  }
  glyphCount = count;
  return true;
}

bool VFont::loadPerGlyph(const char* p, unsigned count, float H) {
  FtSession ft;
  if (!ft.open(p, faceIndex, pixelSize, 96)) return false;
  const float D = H * scale;  // device pixels per stage height
  bitmapSize.resize(count);
  advance.resize(count);
  spacing.resize(count);
  halfSize.resize(count);
  meshes.resize(count);
  textures.assign(count, 0);
  for (unsigned i = 0; i < count; ++i) {
    Raster g;
    if (!rasterise(ft.face, CodeForGlyph(i), g)) return false;
    const unsigned w = unsigned(g.width), h = unsigned(g.rows);
    const unsigned tw = GLTex::NextPow2(w), th = GLTex::NextPow2(h);
    std::vector<uint8_t> buf(size_t(tw) * th * 2, 0);
    fillCell(buf, tw, 0, 0, w, h, g);
    const unsigned tex = uploadLA(tw, th, buf.data());
    if (!tex) return false;
    // Stored at once, so that a failure at a later glyph still gets this texture deleted by Free.
    textures[i] = tex;
    bitmapSize[i] = BiInt(int(w), int(h));
    advance[i] = logicalAdvance(g.advanceX);
    spacing[i].x = float(g.advanceX) / 64.0f / D * 2.0f;
    spacing[i].y = -float(pixelSize / 2) / D * 2.0f + (float(g.top) - float(h) * 0.5f) / D * 2.0f;
    const float hw = float(w) / D, hh = float(h) / D;
    halfSize[i] = BiVector(hw, hh);
    // The glyph fills just the top left of its texture: 40 pixels in a width of 64 end at u =
    // 0.625.
    const float u = float(w) / float(tw), vv = float(h) / float(th);
    const float v[20] = {0, 0, -hw, hh, 0, 0, vv, -hw, -hh, 0, u, 0, hw, hh, 0, u, vv, hw, -hh, 0};
    meshes[i] = std::make_unique<GLTex>();
    meshes[i]->SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
    meshes[i]->AssignTexture(tex);
  }
  textureCount = count;
  glyphCount = count;
  return true;
}
