// The window skin catalogue: which rectangle of the window atlas is which picture.
//
// The catalogue (tag notation, outer tag "gfx_elements") is parsed into two flat
// tables shared by every window and widget:
//  - the data table: 85 32-bit values, pixel rectangles (x, y, x1, y1), the two
//    positions (x, y) and the scroll colour (R in the lowest byte), at the offsets
//    below;
//  - the texture table: 20 rectangles × (s left, t bottom, s right, t top).
#pragma once

#include <cstdint>

namespace hxwin {

// Texture-table order of the rectangle parts.
enum Part {
  kUpCorner,
  kUpStrip,
  kDownCorner,
  kDownStrip,
  kClose,
  kRow1,
  kRow2,
  kExpand,
  kScroll,
  kButton,
  kBox,
  kRadio,
  kCheck,
  kCheckStar,
  kComboUp,
  kComboDown,
  kArrowUp,
  kArrowDown,
  kPlusUp,
  kPlusDown,
  kPartCount
};

// Offsets into the data table.
enum Offset {
  kOffUpCorner = 0,
  kOffUpStrip = 4,
  kOffDownCorner = 8,
  kOffDownStrip = 12,
  kOffScroll = 16,
  kOffScrollColor = 20,
  kOffClose = 21,
  kOffClosePos = 25,
  kOffRow1 = 27,
  kOffRow2 = 31,
  kOffExpand = 35,
  kOffExpandPos = 39,
  kOffButton = 41,
  kOffBox = 45,
  kOffRadio = 49,
  kOffCheck = 53,
  kOffCheckStar = 57,
  kOffComboUp = 61,
  kOffComboDown = 65,
  kOffArrowUp = 69,
  kOffArrowDown = 73,
  kOffPlusUp = 77,
  kOffPlusDown = 81,
  kDataCount = 85
};

// Data-table offset of a rectangle part.
int DataOffset(Part p);

// Fills `data` from the catalogue text (every missing number reads 0). False when
// the text holds no "gfx_elements" element (data then stays all zero).
bool ParseCatalogue(const char* text, uint32_t data[kDataCount]);

// Texture rectangle of pixel rectangle (x, y, x1, y1) in an atlas whose picture is
// bitmapH pixels high, uploaded into a texW × texH texture (rows added to reach the
// texture size sit above the picture): out = (s0, t bottom, s1, t top).
void TexRect(const uint32_t rect[4], unsigned texW, unsigned texH, unsigned bitmapH, float out[4]);

// All 20 texture rectangles from the data table.
void TexTable(const uint32_t data[kDataCount], unsigned texW, unsigned texH, unsigned bitmapH,
              float tex[kPartCount * 4]);

// Pixel size of a part from the data table.
inline int PartWidth(const uint32_t* data, Part p) {
  const uint32_t* r = data + DataOffset(p);
  return static_cast<int>(r[2]) - static_cast<int>(r[0]);
}
inline int PartHeight(const uint32_t* data, Part p) {
  const uint32_t* r = data + DataOffset(p);
  return static_cast<int>(r[3]) - static_cast<int>(r[1]);
}

}  // namespace hxwin
