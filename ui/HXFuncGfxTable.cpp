/*
 * Turns the catalogue text into pixel rectangles, and those into texture coordinates. A fixed
 * table of tag paths drives the parsing: each part's text is cut out, then its state, then the
 * four numbers. The results land by position, so the path table and the Part enum must keep the
 * same order.
 */
#include "ui/HXFuncGfxTable.h"

#include "model/XMLString.h"

#include <cstdlib>

namespace hxfunc {

namespace {

uint32_t number(XMLString& xml, const char* tag) {
  std::string v = xml.ExtractTAG(tag);
  // Text that does not start with a number gives 0.
  return static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
}

struct PartPath {
  const char* part;
  const char* first;  // state tag of the first entry, null: the part is the rectangle
  const char* second;
};

// In table order; each part fills two consecutive entries (load_video one).
const PartPath kPaths[] = {
    {"plus", "off", "on"},
    {"minus", "off", "on"},
    {"hand", "off", "on"},
    {"switch", "off", "on"},
    {"power", "off", "on"},
    {"psw_switch", "on", "off"},
    {"pulse", "off", "on"},
    {"gfxinfo", "off", "on"},
    {"arrow_down", "off", "on"},
    {"arrow_up", "off", "on"},
    {"slider", "sli_cursor", "sli_bar"},
    {"scene", "on", "off"},
    {"seeker", "on", "off"},
    {"load_video", nullptr, nullptr},
};

}  // namespace

void ReadRect(const std::string& content, uint32_t rect[4]) {
  XMLString xml;
  xml.Assign(content);
  // Each tag restarts the search, so their order in the file is free.
  rect[0] = number(xml, "x");
  rect[1] = number(xml, "y");
  rect[2] = number(xml, "x1");
  rect[3] = number(xml, "y1");
}

void ParseCatalogue(const std::string& text, uint32_t rects[kPartCount][4]) {
  for (int i = 0; i < kPartCount; ++i)
    for (int k = 0; k < 4; ++k) rects[i][k] = 0;
  XMLString outer;
  outer.Assign(text);
  XMLString catalogue;
  catalogue.Assign(outer.ExtractTAG("gfx_elements"));
  int index = 0;
  // Thirteen pairs and one single entry fill the 27 slots. For example, slider follows ten pairs,
  // so its cursor lands at index 20, which is kSliderCursor.
  for (const PartPath& p : kPaths) {
    XMLString part;
    part.Assign(catalogue.ExtractTAG(p.part));
    if (!p.first) {
      ReadRect(part.GetXMLString(), rects[index++]);
      continue;
    }
    ReadRect(part.ExtractTAG(p.first), rects[index++]);
    ReadRect(part.ExtractTAG(p.second), rects[index++]);
  }
}

void RectToTex(const uint32_t rect[4], unsigned textureW, unsigned textureH, unsigned bitmapH, float out[4]) {
  if (textureW == 0 || textureH == 0) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const double tw = textureW, th = textureH;
  // Subtracted as doubles, since unsigned values would wrap if the bitmap were the taller one.
  // With a texture 256 high and a bitmap 192 high, pad is 64; a rectangle from y 0 to y1 64 then
  // gets v0 = 1 - 128/256 = 0.5 and v1 = 1 - 64/256 = 0.75.
  const double pad = static_cast<double>(textureH) - static_cast<double>(bitmapH);
  out[0] = static_cast<float>(rect[0] / tw);
  out[1] = static_cast<float>(1.0 - (pad + rect[3]) / th);
  out[2] = static_cast<float>(rect[2] / tw);
  out[3] = static_cast<float>(1.0 - (pad + rect[1]) / th);
}

}  // namespace hxfunc
