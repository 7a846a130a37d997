/*
 * Reads the skin catalogue, an XML text, into one flat array of pixel rectangles, positions and a
 * colour, then converts the rectangles to texture coordinates. ParseCatalogue takes the text
 * section by section and writes each part at its fixed offset. DataOffset maps a part to that same
 * offset, which lets TexTable walk the parts in order and fill four floats for each.
 */
#include "ui/HXWinSkin.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "model/XMLString.h"

namespace hxwin {
namespace {

// Empty or non-numeric text gives 0, so an absent value does not stop the parsing.
uint32_t number(const std::string& s) {
  return static_cast<uint32_t>(std::atoi(s.c_str()));
}

// Each call searches with a new XMLString, so it starts at the beginning of the text and siblings
// may stand in any order.
std::string extract(const std::string& text, const char* name) {
  XMLString x;
  x.Assign(text);
  return x.ExtractTAG(name);
}

// A part may hold a "pos" element beside its own x, y, x1, y1; its x and y must
// not be taken for the rectangle's, whatever the order in the file.
std::string withoutPos(const std::string& text) {
  // Text without a complete element is returned unchanged. The 6 added below is the length of the
  // closing tag.
  const size_t open = text.find("<pos>");
  if (open == std::string::npos) return text;
  const size_t close = text.find("</pos>", open);
  if (close == std::string::npos) return text;
  return text.substr(0, open) + text.substr(close + 6);
}

void rect(const std::string& text, uint32_t* out) {
  const std::string r = withoutPos(text);
  out[0] = number(extract(r, "x"));
  out[1] = number(extract(r, "y"));
  out[2] = number(extract(r, "x1"));
  out[3] = number(extract(r, "y1"));
}

void pos(const std::string& text, uint32_t* out) {
  const std::string p = extract(text, "pos");
  out[0] = number(extract(p, "x"));
  out[1] = number(extract(p, "y"));
}

}  // namespace

int DataOffset(Part p) {
  // Entries must follow the order of the Part enumeration, since p indexes them directly; a new
  // part needs its offset at the matching place.
  static const int kOff[kPartCount] = {kOffUpCorner,  kOffUpStrip, kOffDownCorner, kOffDownStrip, kOffClose,
                                       kOffRow1,      kOffRow2,    kOffExpand,     kOffScroll,    kOffButton,
                                       kOffBox,       kOffRadio,   kOffCheck,      kOffCheckStar, kOffComboUp,
                                       kOffComboDown, kOffArrowUp, kOffArrowDown,  kOffPlusUp,    kOffPlusDown};
  return kOff[p];
}

bool ParseCatalogue(const char* text, uint32_t data[kDataCount]) {
  // Cleared first, so null text or a catalogue without gfx_elements returns false with a zeroed
  // table. A section missing further in leaves zeros for its parts, and the result is still true.
  std::memset(data, 0, sizeof(uint32_t) * kDataCount);
  if (!text) return false;
  XMLString all;
  all.Assign(text);
  const std::string gfx = all.ExtractTAG("gfx_elements");
  if (gfx.empty()) return false;

  const std::string up = extract(gfx, "up");
  rect(extract(up, "corner"), data + kOffUpCorner);
  rect(extract(up, "strip"), data + kOffUpStrip);
  const std::string down = extract(gfx, "down");
  rect(extract(down, "corner"), data + kOffDownCorner);
  rect(extract(down, "strip"), data + kOffDownStrip);

  const std::string scroll = extract(gfx, "scroll");
  rect(extract(scroll, "up"), data + kOffScroll);
  const std::string color = extract(scroll, "color");
  // Each channel is cut to eight bits and red goes lowest: 255, 128, 0, 255 packs to 0xFF0080FF.
  data[kOffScrollColor] = (number(extract(color, "r")) & 0xff) | (number(extract(color, "g")) & 0xff) << 8 |
                          (number(extract(color, "b")) & 0xff) << 16 | (number(extract(color, "a")) & 0xff) << 24;

  const std::string close = extract(gfx, "close");
  rect(close, data + kOffClose);
  pos(close, data + kOffClosePos);

  // One XMLString is kept for this section because its search position carries over between calls;
  // extract() would find the first row twice.
  XMLString rows;
  rows.Assign(extract(gfx, "rows"));
  rect(rows.ExtractTAG("row"), data + kOffRow1);
  rect(rows.ExtractTAG("row"), data + kOffRow2);  // the same name walks on
  const std::string expand = rows.ExtractTAG("expand");
  rect(expand, data + kOffExpand);
  pos(expand, data + kOffExpandPos);

  rect(extract(extract(gfx, "button"), "corner"), data + kOffButton);
  const std::string box = extract(gfx, "check_box");
  rect(extract(box, "box"), data + kOffBox);
  rect(extract(box, "radio"), data + kOffRadio);
  rect(extract(box, "check"), data + kOffCheck);
  rect(extract(box, "check_star"), data + kOffCheckStar);
  const std::string combo = extract(gfx, "combo_box");
  rect(extract(combo, "up"), data + kOffComboUp);
  rect(extract(combo, "down"), data + kOffComboDown);
  const std::string lr = extract(gfx, "lrplus");
  rect(extract(lr, "arrow_up"), data + kOffArrowUp);
  rect(extract(lr, "arrow_down"), data + kOffArrowDown);
  rect(extract(lr, "plus_up"), data + kOffPlusUp);
  rect(extract(lr, "plus_down"), data + kOffPlusDown);
  return true;
}

void TexRect(const uint32_t r[4], unsigned texW, unsigned texH, unsigned bitmapH, float out[4]) {
  // Without a texture size the divisions below would be by zero, so the part gets an empty
  // rectangle.
  if (texW == 0 || texH == 0) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
  // p is the padding between the bitmap's height and the texture's, and subtracting from 1 turns y
  // upwards. With a 256 by 256 texture, a bitmap 200 high and the rectangle (0, 0, 64, 50), p is
  // 56 and the result is 0, 0.586, 0.25, 0.781: left, bottom, right, top.
  const float p = static_cast<float>(texH) - static_cast<float>(bitmapH);
  out[0] = static_cast<float>(r[0]) / tw;
  out[1] = 1.0f - (p + static_cast<float>(r[3])) / th;
  out[2] = static_cast<float>(r[2]) / tw;
  out[3] = 1.0f - (p + static_cast<float>(r[1])) / th;
}

void TexTable(const uint32_t data[kDataCount], unsigned texW, unsigned texH, unsigned bitmapH,
              float tex[kPartCount * 4]) {
  // The output is indexed by part number, not by data offset, which is how HXWinBase::SkinTex
  // looks it up.
  for (int p = 0; p < kPartCount; ++p)
    TexRect(data + DataOffset(static_cast<Part>(p)), texW, texH, bitmapH, tex + 4 * p);
}

}  // namespace hxwin
