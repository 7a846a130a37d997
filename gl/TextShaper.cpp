#include "gl/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "gl/FontFace.h"
#include "gl/VFont.h"

bool IsSimpleChar(uint32_t c) {
  if (c < 0x0300) return true;                                     // Latin-1, Latin Extended A and B, spacing modifiers
  if (c >= 0x0370 && c < 0x0530) return c < 0x0483 || c > 0x0489;  // Greek, Cyrillic (not its combining marks)
  if (c >= 0x1E00 && c < 0x2000) return true;                      // Latin and Greek extended
  if (c >= 0x2010 && c <= 0x2027) return true;                     // dashes, quotes, bullets, ellipsis
  if (c >= 0x2030 && c <= 0x205E) return true;                     // per mille, primes, guillemets
  if (c >= 0x20A0 && c <= 0x20CF) return true;                     // currency signs
  return c == 0x2122 || c == 0x2116 || c == 0x2103 || c == 0x2109;
}

namespace {

bool simpleLine(VFont& font, const uint32_t* text, size_t n) {
  FontFace* primary = font.Primary();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = text[i];
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;  // the skin font's, whatever it has
    if (!IsSimpleChar(c) || !primary->Has(c)) return false;
  }
  return true;
}

void simpleLayout(VFont& font, const uint32_t* text, size_t n, std::vector<ShapedGlyph>& out) {
  FontFace* primary = font.Primary();
  for (size_t i = 0; i < n; ++i) {
    ShapedGlyph g;
    g.face = primary;
    g.index = primary->GlyphIndex(text[i]);
    g.advance = primary->GetGlyph(g.index, false).advance;
    g.centred = g.advance > 0;
    g.cluster = uint32_t(i);
    out.push_back(g);
  }
}

struct Run {
  size_t start, len;
  FriBidiLevel level;
  FontFace* face;
  hb_script_t script;
};

bool weak(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

}  // namespace

void ShapeLine(VFont& font, const uint32_t* text, size_t n, std::vector<ShapedGlyph>& out) {
  out.clear();
  if (!n || !font.Primary()) return;
  if (simpleLine(font, text, n)) {
    simpleLayout(font, text, n, out);
    return;
  }
  // Levels by the bidi algorithm, the paragraph's direction from its first strong character.
  const auto len = FriBidiStrIndex(n);
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n, 0);
  fribidi_get_bidi_types(text, len, types.data());
  fribidi_get_bracket_types(text, len, types.data(), brackets.data());
  FriBidiParType dir = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir, levels.data()))
    std::fill(levels.begin(), levels.end(), FriBidiLevel(0));

  // Face and script of every character; marks and neutrals keep their neighbour's.
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  std::vector<FontFace*> faces(n);
  std::vector<hb_script_t> scripts(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = text[i];
    scripts[i] = hb_unicode_script(ufuncs, c);
    FontFace* own = font.FaceFor(c);
    faces[i] = own;
    if (i > 0 && weak(scripts[i]) && faces[i - 1] != own) {
      const bool ignorable = c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3;
      if (ignorable || (faces[i - 1] != font.Primary() && faces[i - 1]->Has(c))) faces[i] = faces[i - 1];
    }
  }
  // Weak scripts take the script of the run they are in (backwards for a leading one).
  hb_script_t last = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < n; ++i) {
    if (!weak(scripts[i]))
      last = scripts[i];
    else if (last != HB_SCRIPT_INVALID)
      scripts[i] = last;
  }
  for (size_t i = n; i-- > 0;) {
    if (!weak(scripts[i]))
      last = scripts[i];
    else if (weak(scripts[i]) && last != HB_SCRIPT_INVALID)
      scripts[i] = last;
  }

  std::vector<Run> runs;
  for (size_t i = 0; i < n; ++i) {
    if (!runs.empty()) {
      Run& r = runs.back();
      if (r.level == levels[i] && r.face == faces[i] && (r.script == scripts[i] || weak(scripts[i]))) {
        ++r.len;
        continue;
      }
    }
    runs.push_back({i, 1, levels[i], faces[i], scripts[i]});
  }

  // Visual order of the runs: from the highest level down to the lowest odd
  // one, every stretch of runs at that level or above is reversed.
  // Levels are small signed numbers: an int keeps "no odd level yet" apart
  // from every level (a signed char's 255 read as -1, below them all).
  int maxLevel = 0, minOdd = 1000;
  for (const Run& r : runs) {
    maxLevel = std::max(maxLevel, int(r.level));
    if (r.level & 1) minOdd = std::min(minOdd, int(r.level));
  }
  for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < lvl) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= lvl) ++j;
      std::reverse(runs.begin() + long(i), runs.begin() + long(j));
      i = j;
    }
  }

  static const hb_feature_t kNoKerning = {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u};
  hb_buffer_t* buf = hb_buffer_create();
  std::vector<long> nominal;
  for (const Run& r : runs) {
    FontFace* face = r.face;
    unsigned count = 0;
    const hb_glyph_info_t* info = nullptr;
    const hb_glyph_position_t* pos = nullptr;
    {
      // FreeType and HarfBuzz read the face with this size active.
      std::unique_lock<std::mutex> use = face->Use();
      hb_font_t* hbf = face->Hb();
      if (!hbf) continue;
      hb_buffer_clear_contents(buf);
      hb_buffer_add_utf32(buf, text, int(n), unsigned(r.start), int(r.len));
      hb_buffer_set_direction(buf, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_set_script(buf, r.script);
      hb_buffer_set_flags(buf, hb_buffer_flags_t(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
      hb_buffer_guess_segment_properties(buf);
      hb_shape(hbf, buf, &kNoKerning, 1);
      info = hb_buffer_get_glyph_infos(buf, &count);
      pos = hb_buffer_get_glyph_positions(buf, &count);
      nominal.resize(count);
      for (unsigned k = 0; k < count; ++k) nominal[k] = long(hb_font_get_glyph_h_advance(hbf, info[k].codepoint));
    }
    const float s = face->HbScale();
    const bool primary = face == font.Primary();
    for (unsigned k = 0; k < count; ++k) {
      ShapedGlyph g;
      g.face = face;
      g.index = info[k].codepoint;
      // The glyph's own advance as drawn, plus whatever the shaping moved it by.
      const long own = face->GetGlyph(g.index, false).advance;
      g.advance = own + long(float(pos[k].x_advance - nominal[k]) * s);
      if (pos[k].x_advance == 0) g.advance = 0;  // a mark
      g.xOffset = long(float(pos[k].x_offset) * s);
      g.yOffset = long(float(pos[k].y_offset) * s);
      g.centred = primary && g.advance > 0 && g.xOffset == 0;
      g.cluster = info[k].cluster;
      g.rtl = (r.level & 1) != 0;
      out.push_back(g);
    }
  }
  hb_buffer_destroy(buf);
}
