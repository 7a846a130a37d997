// TextShaper — lays out one line of text as glyphs in visual order.
//
// A line whose characters are all simple (Latin, Greek, Cyrillic and common
// punctuation, left to right, no combining marks) and all in the skin's font
// is set glyph after glyph with the font's advances, as it always was. Any
// other line goes through the full path: the Unicode bidi algorithm (FriBidi)
// gives every character its level, the characters are split into runs of one
// level, one script and one face (FontFallback for what the skin's font
// lacks; marks and neutral characters stay with their neighbour's face), each
// run is shaped by HarfBuzz (marks stack, Arabic letters join, ligatures), and
// the runs are put in visual order. Kerning is left out, so that a text
// measures the sum of its glyphs' advances as the layout expects.
//
// Display thread (faces are the font's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FontFace;
class VFont;

struct ShapedGlyph {
  FontFace* face = nullptr;
  unsigned index = 0;
  long advance = 0;               // 26.6 device pixels; 0 for a mark
  long xOffset = 0, yOffset = 0;  // 26.6 device pixels, from the pen
  // The skin font's own glyph with an advance: drawn centred in its advance
  // (the layout's look); others are placed by their bearing.
  bool centred = false;
  // The first character (index into the line) of the cluster the glyph
  // draws, and whether that character reads right to left: where a caret
  // beside it stands.
  uint32_t cluster = 0;
  bool rtl = false;
};

// `text` holds the codes a text draws (VFont::DrawnChar already applied).
void ShapeLine(VFont& font, const uint32_t* text, size_t n, std::vector<ShapedGlyph>& out);

// Whether the simple path lays out `c` (given that the skin's font has it).
bool IsSimpleChar(uint32_t c);
