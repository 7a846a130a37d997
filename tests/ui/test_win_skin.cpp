// Window skin catalogue: parts by path, positions beside rectangles, rows walked
// in order, the colour, and texture coordinates.
#include <gtest/gtest.h>

#include "ui/HXWinSkin.h"
#include "ui/SkinRectXml.h"

using namespace hxwin;

// Every rectangle has numbers of its own, so a part stored at the wrong offset shows up as a wrong
// value. The two row elements share one path and differ only in order: the first must land at
// kOffRow1, the second at kOffRow2.
TEST(WinSkin, EveryPartLandsAtItsOffset) {
  const std::string text =
      "<gfx_elements>\r\n"
      "<up><strip>" +
      skinxml::Rect(20, 0, 21, 24) + "</strip><corner>" + skinxml::Rect(0, 0, 16, 24) +
      "</corner></up>\r\n"
      "<down><corner>" +
      skinxml::Rect(0, 30, 16, 38) + "</corner><strip>" + skinxml::Rect(20, 30, 21, 38) +
      "</strip></down>\r\n"
      "<scroll><color><r>200</r><g>100</g><b>50</b><a>255</a></color><up>" +
      skinxml::Rect(40, 0, 46, 12) +
      "</up></scroll>\r\n"
      // The position comes first: its x and y are not the rectangle's.
      "<close><pos><x>7</x><y>5</y></pos>" +
      skinxml::Rect(50, 0, 64, 14) +
      "</close>\r\n"
      "<rows><row>" +
      skinxml::Rect(0, 40, 300, 100) + "</row><row>" + skinxml::Rect(0, 100, 300, 160) +
      "</row>"
      "<expand>" +
      skinxml::Rect(70, 0, 82, 20) +
      "<pos><x>4</x><y>19</y></pos></expand></rows>\r\n"
      "<button><corner>" +
      skinxml::Rect(90, 0, 100, 30) +
      "</corner></button>\r\n"
      "<check_box><box>" +
      skinxml::Rect(110, 0, 136, 26) + "</box><radio>" + skinxml::Rect(140, 0, 166, 26) +
      "</radio>"
      "<check>" +
      skinxml::Rect(170, 0, 196, 26) + "</check><check_star>" + skinxml::Rect(200, 0, 226, 26) +
      "</check_star></check_box>\r\n"
      "<combo_box><up>" +
      skinxml::Rect(1, 2, 3, 4) + "</up><down>" + skinxml::Rect(5, 6, 7, 8) +
      "</down></combo_box>\r\n"
      "<lrplus><arrow_up>" +
      skinxml::Rect(9, 10, 11, 12) + "</arrow_up><arrow_down>" + skinxml::Rect(13, 14, 15, 16) +
      "</arrow_down><plus_up>" + skinxml::Rect(17, 18, 19, 20) + "</plus_up><plus_down>" +
      skinxml::Rect(21, 22, 23, 24) +
      "</plus_down></lrplus>\r\n"
      "</gfx_elements>\r\n";
  uint32_t d[kDataCount];
  ASSERT_TRUE(ParseCatalogue(text.c_str(), d));
  struct Case {
    int off;
    uint32_t v[4];
  } rects[] = {
      {kOffUpCorner, {0, 0, 16, 24}},    {kOffUpStrip, {20, 0, 21, 24}},     {kOffDownCorner, {0, 30, 16, 38}},
      {kOffDownStrip, {20, 30, 21, 38}}, {kOffScroll, {40, 0, 46, 12}},      {kOffClose, {50, 0, 64, 14}},
      {kOffRow1, {0, 40, 300, 100}},     {kOffRow2, {0, 100, 300, 160}},     {kOffExpand, {70, 0, 82, 20}},
      {kOffButton, {90, 0, 100, 30}},    {kOffBox, {110, 0, 136, 26}},       {kOffRadio, {140, 0, 166, 26}},
      {kOffCheck, {170, 0, 196, 26}},    {kOffCheckStar, {200, 0, 226, 26}}, {kOffComboUp, {1, 2, 3, 4}},
      {kOffComboDown, {5, 6, 7, 8}},     {kOffArrowUp, {9, 10, 11, 12}},     {kOffArrowDown, {13, 14, 15, 16}},
      {kOffPlusUp, {17, 18, 19, 20}},    {kOffPlusDown, {21, 22, 23, 24}},
  };
  // A rectangle fills four consecutive words from its offset, in the order of the arguments to
  // skinxml::Rect.
  for (const Case& c : rects) {
    SCOPED_TRACE(c.off);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d[c.off + i], c.v[i]);
  }
  // Close has its position before the rectangle and expand has it after, so the x and y inside pos
  // must stay apart from the rectangle's in either order.
  EXPECT_EQ(d[kOffClosePos], 7u);
  EXPECT_EQ(d[kOffClosePos + 1], 5u);
  EXPECT_EQ(d[kOffExpandPos], 4u);
  EXPECT_EQ(d[kOffExpandPos + 1], 19u);
  // Red sits in the lowest byte and alpha in the highest: 200, 100, 50, 255 pack to 0xFF3264C8.
  EXPECT_EQ(d[kOffScrollColor], 200u | 100u << 8 | 50u << 16 | 255u << 24);
  // Sizes are differences of edges: 24 - 0 for the corner's height, 46 - 40 for the scroll part's
  // width.
  EXPECT_EQ(PartHeight(d, kUpCorner), 24);
  EXPECT_EQ(PartWidth(d, kScroll), 6);
}

TEST(WinSkin, MissingCatalogueOrPartsReadAsZero) {
  // Left uninitialised, so the zero check below passes reliably only if the parser clears the
  // whole array even when it returns false.
  uint32_t d[kDataCount];
  EXPECT_FALSE(ParseCatalogue(nullptr, d));
  EXPECT_FALSE(ParseCatalogue("<other></other>", d));
  for (uint32_t v : d) EXPECT_EQ(v, 0u);
  // One coordinate is enough for a successful parse; the coordinates and parts not given read as
  // zero.
  ASSERT_TRUE(ParseCatalogue("<gfx_elements><up><corner><x>3</x></corner></up></gfx_elements>", d));
  EXPECT_EQ(d[kOffUpCorner], 3u);
  EXPECT_EQ(d[kOffUpCorner + 3], 0u);
  EXPECT_EQ(d[kOffRow2], 0u);
}

TEST(WinSkin, TextureRectangleCountsRowsAddedAboveThePicture) {
  // 256 × 256 texture holding a 256 × 200 picture.
  const uint32_t r[4] = {0, 0, 64, 32};
  float t[4];
  // The vertical values count from the far end of the picture's 200 rows: the rectangle's lower
  // edge gives (200 - 32) / 256 = 0.65625 and its upper edge 200 / 256 = 0.78125. The divisor is
  // the texture's height, not the picture's.
  TexRect(r, 256, 256, 200, t);
  EXPECT_FLOAT_EQ(t[0], 0.0f);
  EXPECT_FLOAT_EQ(t[1], 0.65625f);
  EXPECT_FLOAT_EQ(t[2], 0.25f);
  EXPECT_FLOAT_EQ(t[3], 0.78125f);
}
