/*
 * Opens fonts through FreeType and turns their glyphs into metrics and atlas pictures. Open finds
 * or creates the shared record for a file and face index, then gives the new object a size of its
 * own. The record's mutex covers work on the face and its active size, while the library mutex
 * covers the map and the reference counts. GetGlyph caches by glyph index and calls loadGlyph,
 * which passes coverage or RGBA rows to GlyphAtlas when a picture is wanted.
 */
#include "gl/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// One FreeType library for every face of the run.
FT_Library library() {
  // A failed initialisation stays null for the run, and Open then returns null for every font.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

// FreeType wants a library's faces opened and closed one at a time.
std::mutex& libraryMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

// One FreeType face per file and face index, shared by every size opened from
// it (each size an FT_Size of its own): the face's tables are read once.
struct FontFace::Shared {
  FT_Face face = nullptr;
  int refs = 0;
  std::mutex use;  // one size active at a time
};

namespace {
std::map<std::pair<std::string, int>, FontFace::Shared*>& sharedFaces() {
  // Allocated and never destroyed, so a FontFace released during static destruction can still
  // erase its entry.
  static auto* faces = new std::map<std::pair<std::string, int>, FontFace::Shared*>;
  return *faces;
}

struct GlyphObject {
  FT_Glyph glyph = nullptr;
  ~GlyphObject() {
    if (glyph) FT_Done_Glyph(glyph);
  }
};

// Coverage rows top first, copied through the pitch (MONO bitmaps widened).
std::vector<uint8_t> coverageOf(const FT_Bitmap& bm) {
  const unsigned w = bm.width, h = bm.rows;
  std::vector<uint8_t> out(size_t(w) * h, 0);
  for (unsigned r = 0; r < h; ++r) {
    // A negative pitch means the rows are stored bottom first: with 10 rows, output row 0 is read
    // from stored row 9.
    const unsigned char* src = bm.pitch >= 0 ? bm.buffer + size_t(r) * unsigned(bm.pitch)
                                             : bm.buffer + size_t(h - 1 - r) * unsigned(-bm.pitch);
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      // The leftmost pixel is the highest bit: column 10 tests byte 1 with mask 0x20.
      for (unsigned c = 0; c < w; ++c) out[size_t(r) * w + c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
    } else {
      std::memcpy(&out[size_t(r) * w], src, w);
    }
  }
  return out;
}

// A premultiplied BGRA strike bitmap scaled by `s` (box filter) to straight RGBA.
std::vector<uint8_t> scaledColor(const FT_Bitmap& bm, float s, unsigned& ow, unsigned& oh) {
  const unsigned w = bm.width, h = bm.rows;
  ow = std::max(1u, unsigned(std::lround(float(w) * s)));
  oh = std::max(1u, unsigned(std::lround(float(h) * s)));
  std::vector<uint8_t> out(size_t(ow) * oh * 4, 0);
  const float fx = float(w) / float(ow), fy = float(h) / float(oh);
  for (unsigned y = 0; y < oh; ++y) {
    // Source rows y0 up to but not including y1 are averaged into one output row. Shrinking 100
    // rows to 40 gives fy 2.5, so output row 0 takes rows 0-1 and row 1 takes rows 2-4. When
    // enlarging, y0 + 1 keeps at least one source row in the box.
    const unsigned y0 = unsigned(float(y) * fy), y1 = std::max(y0 + 1, std::min(h, unsigned(float(y + 1) * fy)));
    for (unsigned x = 0; x < ow; ++x) {
      const unsigned x0 = unsigned(float(x) * fx), x1 = std::max(x0 + 1, std::min(w, unsigned(float(x + 1) * fx)));
      float acc[4] = {0, 0, 0, 0};
      unsigned n = 0;
      for (unsigned sy = y0; sy < y1 && sy < h; ++sy) {
        const unsigned char* row = bm.buffer + size_t(sy) * unsigned(std::abs(bm.pitch));
        for (unsigned sx = x0; sx < x1 && sx < w; ++sx, ++n)
          for (int k = 0; k < 4; ++k) acc[k] += row[sx * 4 + unsigned(k)];
      }
      if (!n) continue;
      const float a = acc[3] / float(n);
      uint8_t* px = &out[(size_t(y) * ow + x) * 4];
      // Colour is divided by the averaged alpha, so a fully transparent box stays black: a red of
      // 64 at alpha 128 becomes 127.
      if (a > 0.0f) {
        // BGRA premultiplied to RGBA straight.
        px[0] = uint8_t(std::min(255.0f, acc[2] / float(n) * 255.0f / a));
        px[1] = uint8_t(std::min(255.0f, acc[1] / float(n) * 255.0f / a));
        px[2] = uint8_t(std::min(255.0f, acc[0] / float(n) * 255.0f / a));
      }
      px[3] = uint8_t(std::lround(a));
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, int faceIndex, unsigned pixelSize, unsigned dpi) {
  FT_Library lib = library();
  if (!lib || path.empty() || pixelSize == 0) return nullptr;
  std::unique_ptr<FontFace> f(new FontFace());
  {
    std::lock_guard<std::mutex> lock(libraryMutex());
    // Indexing inserts a null entry for a new key, which is why a failed open has to erase it
    // again.
    Shared*& sh = sharedFaces()[{path, faceIndex}];
    if (!sh) {
      FT_Face face = nullptr;
      if (FT_New_Face(lib, path.c_str(), faceIndex, &face) != 0) {
        sharedFaces().erase({path, faceIndex});
        return nullptr;
      }
      sh = new Shared();
      sh->face = face;
    }
    // Counted before the size is made, so the failure returns below give the reference back
    // through the destructor.
    ++sh->refs;
    f->shared_ = sh;
    f->face_ = sh->face;
  }
  f->path_ = path;
  f->faceIndex_ = faceIndex;
  f->pixelSize_ = pixelSize;
  // Declared after f, so on a failure return this lock is released before f's destructor takes the
  // same mutex.
  std::lock_guard<std::mutex> use(f->shared_->use);
  FT_Face face = f->face_;
  if (FT_New_Size(face, &f->size_) != 0 || FT_Activate_Size(f->size_) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0) {
    // A bitmap strike font (colour emoji): the strike nearest above the size,
    // else the largest, scaled to it.
    int best = 0;
    // With strikes of 20, 40 and 80, a pixelSize of 32 picks 40 (scale 0.8) and one of 100 picks
    // 80 (scale 1.25).
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      const long ppem = face->available_sizes[i].y_ppem / 64;
      const long bestPpem = face->available_sizes[best].y_ppem / 64;
      if ((ppem >= long(pixelSize) && (bestPpem < long(pixelSize) || ppem < bestPpem)) ||
          (bestPpem < long(pixelSize) && ppem > bestPpem))
        best = i;
    }
    if (FT_Select_Size(face, best) != 0) return nullptr;
    const float ppem = float(face->available_sizes[best].y_ppem) / 64.0f;
    f->scale_ = ppem > 0.0f ? float(pixelSize) / ppem : 1.0f;
    f->colorStrike_ = FT_HAS_COLOR(face);
  } else {
    // The size is given in 1/64 points, which FreeType scales by dpi / 72: 12 gives 12 pixels at
    // 72 dpi and 16 at 96.
    const FT_F26Dot6 s = static_cast<FT_F26Dot6>(pixelSize) * 64;
    if (FT_Set_Char_Size(face, s, s, dpi, dpi) != 0) return nullptr;
  }
  return f;
}

FontFace::~FontFace() {
  if (!shared_) return;
  {
    // The HarfBuzz font and the size go first, while the face still exists. The block ends the
    // lock before the record that holds its mutex can be deleted.
    std::lock_guard<std::mutex> use(shared_->use);
    if (hb_) hb_font_destroy(hb_);
    if (size_) FT_Done_Size(size_);
  }
  std::lock_guard<std::mutex> lock(libraryMutex());
  if (--shared_->refs > 0) return;
  FT_Done_Face(shared_->face);
  sharedFaces().erase({path_, faceIndex_});
  delete shared_;
}

// The size must be activated on each use because another FontFace on the same face may have
// activated its own. It stays active for as long as the caller keeps the returned lock.
std::unique_lock<std::mutex> FontFace::Use() {
  std::unique_lock<std::mutex> use(shared_->use);
  FT_Activate_Size(size_);
  return use;
}

bool FontFace::IsBold() const {
  return face_ && (face_->style_flags & FT_STYLE_FLAG_BOLD);
}

// Takes the face's mutex itself, so it must not be called while holding the lock from Use(). Index
// 0 means the font has no glyph for the character.
unsigned FontFace::GlyphIndex(uint32_t c) const {
  if (!face_) return 0;
  std::lock_guard<std::mutex> use(shared_->use);
  return FT_Get_Char_Index(face_, c);
}

// Takes no lock: the caller holds the one from Use() here and while shaping with the result.
hb_font_t* FontFace::Hb() {
  if (!hb_ && face_) {
    // Made with this face's size active: HarfBuzz takes its scale from it.
    hb_ = hb_ft_font_create_referenced(face_);
    // Advances as the glyphs are drawn: hinted, as FreeType loads them.
    hb_ft_font_set_load_flags(hb_, colorStrike_ ? FT_LOAD_COLOR : FT_LOAD_DEFAULT);
  }
  return hb_;
}

bool FontFace::loadGlyph(unsigned index, Glyph& g, bool render) {
  std::unique_lock<std::mutex> use = Use();
  const FT_Int32 flags = colorStrike_ ? FT_LOAD_COLOR : FT_LOAD_DEFAULT;
  if (FT_Load_Glyph(face_, index, flags) != 0) return false;
  // Still in 1/64 pixel: at scale 0.8 an advance of 2560 (40 pixels) becomes 2048 (32 pixels).
  g.advance = std::lround(float(face_->glyph->advance.x) * scale_);
  g.loaded = true;
  if (!render) return true;
  g.rendered = true;
  if (colorStrike_) {
    if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || !bm.width || !bm.rows) return bm.width == 0 || bm.rows == 0;
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = scaledColor(bm, scale_, w, h);
    g.color = true;
    g.width = int(w);
    g.rows = int(h);
    g.left = int(std::lround(float(face_->glyph->bitmap_left) * scale_));
    g.top = int(std::lround(float(face_->glyph->bitmap_top) * scale_));
    return GlyphAtlas::Get().Add(GlyphAtlas::Kind::Color, w, h, rgba.data(), g.slot);
  }
  GlyphObject obj;
  if (FT_Get_Glyph(face_->glyph, &obj.glyph) != 0) return false;
  // The last argument frees the glyph it replaces, so obj owns just the bitmap glyph afterwards.
  if (FT_Glyph_To_Bitmap(&obj.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
  auto* bg = reinterpret_cast<FT_BitmapGlyph>(obj.glyph);
  const FT_Bitmap& bm = bg->bitmap;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  g.left = bg->left;
  g.top = bg->top;
  if (!bm.width || !bm.rows) return true;  // a space: nothing to draw
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const std::vector<uint8_t> cov = coverageOf(bm);
  return GlyphAtlas::Get().Add(GlyphAtlas::Kind::Gray, bm.width, bm.rows, cov.data(), g.slot);
}

// May take the face's mutex through loadGlyph, so call it without the lock from Use().
const FontFace::Glyph& FontFace::GetGlyph(unsigned index, bool picture) {
  Glyph& g = glyphs_[index];
  // An empty glyph such as a space has no slot to check; without the size test it would be loaded
  // again on every draw.
  const bool needPicture = picture && (!g.rendered || (g.width > 0 && g.rows > 0 && !GlyphAtlas::Get().Valid(g.slot)));
  if (g.loaded && !needPicture) return g;
  // First measured or drawn now, or its atlas page was evicted.
  if (!loadGlyph(index, g, picture)) g.rendered = picture || g.rendered;  // broken: no picture, no retry
  g.loaded = true;
  return g;
}
