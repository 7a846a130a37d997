// GlyphAtlas — the one store of glyph pictures that every font draws from.
//
// A glyph is rasterised the first time a text draws it and placed on a page:
// a square texture (kPageSide, or larger for a glyph that does not fit one)
// filled shelf by shelf, with an empty texel around every glyph so that linear
// filtering never reaches a neighbour. Grey glyphs (coverage) go to
// luminance-alpha pages, colour glyphs (emoji) to RGBA pages.
//
// The pages together never hold more than kMaxBytes of texture: when a new
// page would pass it, the page used least recently is emptied and reused.
// Its glyphs' slots then no longer validate (Valid), so the fonts rasterise
// them again when next drawn, and every text mesh built before the eviction
// is rebuilt (Evictions changes).
//
// Display thread only, with the context current; the release hook of the font
// manager empties it at the end of a display loop (ReleaseAll).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GlyphAtlas {
 public:
  enum class Kind : uint8_t { Gray, Color };
  static constexpr unsigned kPageSide = 512;
  // 16 grey pages of 512 x 512 (or 8 colour ones): 8 MiB of texture at most.
  static constexpr size_t kMaxBytes = size_t(8) << 20;

  struct Slot {
    int page = -1;
    uint32_t pageGen = 0;
    unsigned x = 0, y = 0, w = 0, h = 0;
  };

  static GlyphAtlas& Get();

  // Places a w x h picture and uploads it: `pixels` are coverage bytes (Gray)
  // or RGBA with straight alpha (Color), rows top first. A picture of no
  // pixels gets an empty, valid slot. False when no page could take it.
  bool Add(Kind kind, unsigned w, unsigned h, const uint8_t* pixels, Slot& out);
  bool Valid(const Slot& s) const;
  // Marks the page as used by the draw in progress: it is not evicted for it.
  void Touch(int page);
  // Starts a new use: pages touched before may be evicted again.
  void NextUse() { ++useClock_; }

  unsigned Texture(int page) const;
  unsigned Side(int page) const;
  Kind PageKind(int page) const;
  uint64_t Evictions() const { return evictions_; }
  size_t Bytes() const { return bytes_; }
  size_t PageCount() const;

  // Deletes every page's texture; every slot stops being valid.
  void ReleaseAll();

 private:
  struct Shelf {
    unsigned y, height, used;
  };
  struct Page {
    unsigned texture = 0;
    unsigned side = 0;
    Kind kind = Kind::Gray;
    uint32_t gen = 0;  // unique over the run: a reused page never validates old slots
    uint64_t lastUse = 0;
    std::vector<Shelf> shelves;
    unsigned nextY = 1;
  };

  static size_t bytesOf(Kind kind, unsigned side) { return size_t(side) * side * (kind == Kind::Gray ? 2 : 4); }
  bool place(Page& p, unsigned w, unsigned h, unsigned& x, unsigned& y);
  int newPage(Kind kind, unsigned side);
  void clearPage(Page& p);
  void upload(const Page& p, unsigned x, unsigned y, unsigned w, unsigned h, const uint8_t* pixels);

  std::vector<Page> pages_;
  uint64_t useClock_ = 1;
  uint32_t nextGen_ = 0;
  uint64_t evictions_ = 0;
  size_t bytes_ = 0;
};
