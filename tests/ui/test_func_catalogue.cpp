/*
 * Checks the element atlas arithmetic and the catalogue parser on plain arrays and strings, with
 * no GL context. One test turns a pixel rectangle into texture coordinates; the others parse
 * catalogue text into the part table and compare its numbers.
 */
#include "ui/HXFuncGfxTable.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/SkinRectXml.h"

using namespace hxfunc;

TEST(FuncCatalogue, TextureCoordinatesOfAPaddedAtlas) {
  // A 256 x 200 image in a 256 x 256 texture.
  const uint32_t r[4] = {0, 0, 64, 32};
  float uv[4];
  RectToTex(r, 256, 256, 200, uv);
  EXPECT_FLOAT_EQ(uv[0], 0.0f);
  // Vertical coordinates count up from the bottom of the 200-row image: (200 - 32) / 256 = 0.65625
  // for the lower edge and 200 / 256 = 0.78125 for the upper.
  EXPECT_FLOAT_EQ(uv[1], 0.65625f);
  EXPECT_FLOAT_EQ(uv[2], 0.25f);
  EXPECT_FLOAT_EQ(uv[3], 0.78125f);

  // uv[2] still holds 0.25 from the call above, so reading 0 proves it was written.
  RectToTex(r, 0, 0, 0, uv);  // no texture: empty picture, no division by zero
  EXPECT_EQ(uv[2], 0.0f);
}

TEST(FuncCatalogue, PartsInTableOrderWhateverTheFileOrder) {
  // Off comes before on in places, and one rectangle lists its numbers backwards, so only lookup
  // by tag name can pass.
  std::string text =
      "<gfx_elements>\r\n"
      "<seeker><off>" +
      skinxml::Rect(1, 2, 3, 4) + "</off><on>" + skinxml::Rect(5, 6, 7, 8) +
      "</on></seeker>"
      "<psw_switch><on>" +
      skinxml::Rect(10, 11, 12, 13) + "</on><off>" + skinxml::Rect(14, 15, 16, 17) +
      "</off></psw_switch>"
      "<switch><on><y1>9</y1><x1>8</x1><y>7</y><x>6</x></on><off>" +
      skinxml::Rect(1, 1, 2, 2) +
      "</off></switch>"
      "<slider><sli_bar>" +
      skinxml::Rect(20, 21, 22, 23) + "</sli_bar><sli_cursor>" + skinxml::Rect(24, 25, 26, 27) +
      "</sli_cursor></slider>"
      "<load_video>" +
      skinxml::Rect(30, 31, 32, 33) +
      "</load_video>"
      "<plus><off><x>5</x></off></plus>"
      "</gfx_elements>";
  // Left uninitialised: the zeros expected below must come from ParseCatalogue.
  uint32_t t[kPartCount][4];
  ParseCatalogue(text, t);
  auto is = [&](int i, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    EXPECT_EQ(t[i][0], a) << i;
    EXPECT_EQ(t[i][1], b) << i;
    EXPECT_EQ(t[i][2], c) << i;
    EXPECT_EQ(t[i][3], d) << i;
  };
  is(kSeekerOn, 5, 6, 7, 8);
  is(kSeekerOff, 1, 2, 3, 4);
  is(kPswSwitchOn, 10, 11, 12, 13);
  is(kPswSwitchOff, 14, 15, 16, 17);
  is(kSwitchOn, 6, 7, 8, 9);
  is(kSwitchOff, 1, 1, 2, 2);
  is(kSliderCursor, 24, 25, 26, 27);
  is(kSliderBar, 20, 21, 22, 23);
  is(kLoadVideo, 30, 31, 32, 33);
  is(kPlusOff, 5, 0, 0, 0);  // missing numbers read as 0
  is(kPlusOn, 0, 0, 0, 0);
  is(kSceneOn, 0, 0, 0, 0);  // missing part
}

TEST(FuncCatalogue, TextWithoutTheOuterTagGivesEmptyPictures) {
  uint32_t t[kPartCount][4];
  // A stale value that must be cleared even when nothing is parsed.
  t[0][0] = 99;
  ParseCatalogue("<switch><on>" + skinxml::Rect(1, 2, 3, 4) + "</on></switch>", t);
  for (int i = 0; i < kPartCount; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t[i][k], 0u);
}
