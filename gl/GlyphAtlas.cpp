/*
 * Packs glyph pictures into textures and hands back slots that say where each one landed. Add
 * tries the existing pages of the right kind and size through place, falls back to newPage, then
 * uploads the pixels and fills the slot. A slot holds a page index plus that page's generation,
 * and clearPage changes the generation, so Valid can tell a recycled page from the one the slot
 * was made for. useClock_ ties eviction to drawing: a page stamped with the current value by Touch
 * or Add cannot be evicted until NextUse advances the clock.
 */
#include "gl/GlyphAtlas.h"

#include <algorithm>

#include "gl/GLDrawState.h"
#include "gl/GLInclude.h"
#include "gl/GLRelease.h"
#include "gl/GLTex.h"

GlyphAtlas& GlyphAtlas::Get() {
  // Never destroyed: a display loop may still draw while the process exits.
  static GlyphAtlas* atlas = new GlyphAtlas;
  return *atlas;
}

bool GlyphAtlas::Valid(const Slot& s) const {
  // The generation test catches a page emptied and refilled under the same index; the texture test
  // rejects an entry blanked by newPage.
  return s.page >= 0 && size_t(s.page) < pages_.size() && pages_[size_t(s.page)].gen == s.pageGen &&
         pages_[size_t(s.page)].texture != 0;
}

void GlyphAtlas::Touch(int page) {
  if (page >= 0 && size_t(page) < pages_.size()) pages_[size_t(page)].lastUse = useClock_;
}

unsigned GlyphAtlas::Texture(int page) const {
  return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)].texture : 0;
}

unsigned GlyphAtlas::Side(int page) const {
  return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)].side : 0;
}

GlyphAtlas::Kind GlyphAtlas::PageKind(int page) const {
  return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)].kind : Kind::Gray;
}

size_t GlyphAtlas::PageCount() const {
  // Blanked entries stay in pages_ so that the other pages keep their indices, hence a count
  // rather than size().
  return size_t(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture != 0; }));
}

// Shelves: a glyph goes on the first shelf tall enough and not much taller,
// else on a new shelf below the last one. One empty texel around each glyph.
bool GlyphAtlas::place(Page& p, unsigned w, unsigned h, unsigned& x, unsigned& y) {
  for (Shelf& s : p.shelves) {
    // A 20-high shelf takes heights 15 to 20: 15 * 4 = 60 meets 20 * 3, while 14 * 4 = 56 does
    // not. The + 1 reserves the empty column to the right.
    if (h <= s.height && h * 4 >= s.height * 3 && s.used + w + 1 <= p.side) {
      x = s.used;
      y = s.y;
      s.used += w + 1;
      return true;
    }
  }
  if (p.nextY + h + 1 > p.side || 1 + w + 1 > p.side) return false;
  // The shelf's height is fixed by its first glyph. Column 0 stays empty, so after a glyph 10 wide
  // the next one starts at x = 12.
  p.shelves.push_back({p.nextY, h, 1 + w + 1});
  x = 1;
  y = p.nextY;
  p.nextY += h + 1;
  return true;
}

void GlyphAtlas::clearPage(Page& p) {
  const std::vector<uint8_t> zero(bytesOf(p.kind, p.side), 0);
  gls::BindTexture(p.texture);
  const GLenum fmt = p.kind == Kind::Gray ? GL_LUMINANCE_ALPHA : GL_RGBA;
  // Respecifying the whole level with zeros both allocates a new texture and wipes old glyphs from
  // a reused one, keeping the gaps between glyphs empty.
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(fmt), GLsizei(p.side), GLsizei(p.side), 0, fmt, GL_UNSIGNED_BYTE, zero.data());
  gls::TextureWritten(p.texture);
  p.shelves.clear();
  p.nextY = 1;
  // Incremented before use, so no live page has generation 0.
  p.gen = ++nextGen_;
}

int GlyphAtlas::newPage(Kind kind, unsigned side) {
  const size_t need = bytesOf(kind, side);
  // Over the bound: free the least recently used pages not in use by this draw.
  while (bytes_ + need > kMaxBytes) {
    int victim = -1;
    for (size_t i = 0; i < pages_.size(); ++i) {
      const Page& p = pages_[i];
      if (!p.texture || p.lastUse == useClock_) continue;
      if (victim < 0 || p.lastUse < pages_[size_t(victim)].lastUse) victim = int(i);
    }
    if (victim < 0) return -1;
    Page& v = pages_[size_t(victim)];
    ++evictions_;
    // Same kind and size: the texture is kept and bytes_ stays as it is, because the storage is
    // only refilled.
    if (v.kind == kind && v.side == side) {
      clearPage(v);
      v.lastUse = useClock_;
      return victim;
    }
    GLuint t = v.texture;
    gls::ForgetTexture(t);
    glDeleteTextures(1, &t);
    bytes_ -= bytesOf(v.kind, v.side);
    // Blanks the entry instead of erasing it, since erasing would shift the indices held in other
    // slots.
    v = Page();
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  if (!id) return -1;
  size_t index = pages_.size();
  for (size_t i = 0; i < pages_.size(); ++i)
    if (!pages_[i].texture) {
      index = i;
      break;
    }
  // Growing the vector can move every Page, so references taken before this call must not be used
  // after it.
  if (index == pages_.size()) pages_.emplace_back();
  Page& p = pages_[index];
  p = Page();
  p.texture = id;
  p.side = side;
  p.kind = kind;
  p.lastUse = useClock_;
  gls::BindTexture(id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clearPage(p);
  bytes_ += need;
  return int(index);
}

void GlyphAtlas::upload(const Page& p, unsigned x, unsigned y, unsigned w, unsigned h, const uint8_t* pixels) {
  gls::BindTexture(p.texture);
  GLint align = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  // Rows are tightly packed: a grey glyph 3 wide has 6-byte rows, which an alignment of 4 would
  // read as 8. The previous value is put back below because it is context-wide state.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (p.kind == Kind::Gray) {
    // Luminance 255 wherever there is coverage, alpha = coverage (the edges
    // filter towards black where nothing is, as the fonts always did).
    std::vector<uint8_t> la(size_t(w) * h * 2);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      la[i * 2] = pixels[i] ? 255 : 0;
      la[i * 2 + 1] = pixels[i];
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                    la.data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, align);
  gls::TextureWritten(p.texture);
}

bool GlyphAtlas::Add(Kind kind, unsigned w, unsigned h, const uint8_t* pixels, Slot& out) {
  out = Slot();
  // The 2 covers the empty texel on both sides, matching the checks in place, so a fresh page has
  // room for the glyph it was made for.
  const unsigned side = std::max(kPageSide, GLTex::NextPow2(std::max(w, h) + 2));
  unsigned x = 0, y = 0;
  int page = -1;
  // The most recently used page of the kind first: glyphs of one text stay together.
  std::vector<size_t> order;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].texture && pages_[i].kind == kind && pages_[i].side == side) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pages_[a].lastUse > pages_[b].lastUse; });
  for (size_t i : order)
    if (place(pages_[i], w, h, x, y)) {
      page = int(i);
      break;
    }
  if (page < 0) {
    page = newPage(kind, side);
    if (page < 0 || !place(pages_[size_t(page)], w, h, x, y)) return false;
  }
  // Taken only now, because newPage may have reallocated pages_.
  Page& p = pages_[size_t(page)];
  p.lastUse = useClock_;
  // With a zero width or height pixels is never read, yet the slot still names a live page and so
  // validates.
  if (w && h) upload(p, x, y, w, h, pixels);
  out.page = page;
  out.pageGen = p.gen;
  out.x = x;
  out.y = y;
  out.w = w;
  out.h = h;
  return true;
}

void GlyphAtlas::ReleaseAll() {
  for (Page& p : pages_) {
    if (!p.texture) continue;
    GLuint t = p.texture;
    gls::ForgetTexture(t);
    // Deleting a texture name needs a current context; without one the release is only noted.
    if (glrelease::ContextCurrent())
      glDeleteTextures(1, &t);
    else
      glrelease::NoteReleasedWithoutContext();
  }
  pages_.clear();
  bytes_ = 0;
  // nextGen_ is not reset, so slots from before the release cannot match new pages that get the
  // same indices.
  ++evictions_;
}
