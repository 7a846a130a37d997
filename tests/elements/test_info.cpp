// The information elements in a window built from a description: a label
// following the server's texts (bounded, capped, right-aligned), a coloured
// picture and a coloured text switching with the parameter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ElementScene.h"
#include "elements/HXGfxInfo.h"
#include "elements/HXLabel.h"
#include "elements/HXLabelInfo.h"

namespace {

using elementtest::Bytes;

class Indicators : public elementtest::ElementScene {
 protected:
  Indicators() : ElementScene(100) {}
  void ServerBytes(int sid, const Bytes& b) { HXData::DispatchServerValue(sid, b.data(), static_cast<long>(b.size())); }
  static Bytes Utf8(const char* s) { return Bytes(s, s + std::strlen(s) + 1); }  // with its zero
  // The rightmost column of the label where the frame differs from the frame
  // with an empty label, or -1.
  int RightmostInk(int row) {
    Frame();
    const FrameImage f = Read();
    const GLRect r = Row(row)->GetControl()->GetScreenRect();
    for (int x = r.right - 1; x >= r.left; --x)
      for (int y = r.top; y < r.bottom; ++y)
        for (int k = 0; k < 3; ++k)
          if (std::abs(f.At(x, y)[k] - blank_.At(x, y)[k]) > 60) return x;
    return -1;
  }
  void Blank() {
    ServerBytes(801, Bytes{0});
    Frame();
    blank_ = Read();
  }
  FrameImage blank_;
};

TEST_F(Indicators, RowsCreateTheirElementsAtTheRightEnd) {
  ASSERT_NE(Control<HXLabel>(0), nullptr);
  ASSERT_NE(Control<HXGfxInfo>(1), nullptr);
  ASSERT_NE(Control<HXLabelInfo>(2), nullptr);
  ASSERT_NE(Control<HXLabel>(3), nullptr);
  struct Case {
    int row, width;
  } cases[] = {{0, HXDEF::hxlabel_width}, {1, HXDEF::hxswitch_width}, {2, HXDEF::hxlabel_width}};
  for (const Case& c : cases) {
    const GLRect r = Row(c.row)->GetControl()->GetRect();
    EXPECT_EQ(r.Width(), c.width);
    EXPECT_EQ(r.right, Row(c.row)->GetSize().x - HXDEF::hxwfunc_right);
  }
}

// Values are not zero-terminated on the wire: the label reads within the
// value's size, stops at a zero, caps long texts and drops what is not UTF-8.
TEST_F(Indicators, LabelFollowsServerTexts) {
  const char wire[] =
      "12.5 \xc2\xb0"
      "CXYZ";  // the value is the first 8 bytes only
  struct Case {
    const char* what;
    Bytes value;
    std::wstring text;
  } cases[] = {
      {"plain", Utf8("21.5"), L"21.5"},
      {"euro and accents", Utf8("\xe2\x82\xac 3,20 caf\xc3\xa9"), L"\u20ac 3,20 caf\u00e9"},
      {"no terminating zero", Bytes(wire, wire + 8), L"12.5 \u00b0C"},
      {"stops at a zero", Bytes{'a', 'b', 0, 'c', 'd'}, L"ab"},
      {"not UTF-8", Bytes{'a', 0xC3, 0x28}, L""},
      {"empty (a lone zero)", Bytes{0}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServerBytes(801, c.value);
    Frame();
    EXPECT_EQ(Control<HXLabel>(0)->GetText(), c.text);
  }
  ServerBytes(801, Bytes(5000, 'x'));
  EXPECT_EQ(Control<HXLabel>(0)->GetText(), std::wstring(128, L'x'));
  Frame();
}

TEST_F(Indicators, LabelStaysRightAlignedFromLongToShortAndDrawsNothingWhenEmpty) {
  Blank();
  ServerBytes(801, Utf8("outside 21.5"));
  const int longEdge = RightmostInk(0);
  ServerBytes(801, Utf8("7"));
  const int shortEdge = RightmostInk(0);
  ASSERT_GT(longEdge, 0);
  EXPECT_NEAR(shortEdge, longEdge, 2);
  const GLRect r = Row(0)->GetControl()->GetScreenRect();
  EXPECT_NEAR(r.right - 1 - shortEdge, 6, 3);  // ends 6 pixels from the edge
  ServerBytes(801, Bytes{0});
  EXPECT_EQ(RightmostInk(0), -1);
}

TEST_F(Indicators, GfxInfoShowsItsTintedPictureForZeroAndNonZero) {
  HXGfxInfo* g = Control<HXGfxInfo>(1);
  EXPECT_EQ(g->GetColor0().g, 255);
  EXPECT_EQ(g->GetColor0().r, 0);
  EXPECT_EQ(g->GetColor1().r, 255);
  EXPECT_EQ(g->GetColor1().g, 0);
  const GLRect r = g->GetScreenRect();
  struct Case {
    unsigned char v;
    bool state;
    VRGBA shows, not_;
  } cases[] = {
      {0, false, {0, 255, 0, 255}, {255, 0, 0, 255}},
      {7, true, {255, 0, 0, 255}, {0, 255, 0, 255}},
      {0, false, {0, 255, 0, 255}, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.v));
    ServerByte(802, c.v);
    EXPECT_EQ(g->GetState(), c.state);
    Frame();
    const FrameImage f = Read();
    EXPECT_GT(CountColour(f, r, c.shows, 90), 20);
    EXPECT_EQ(CountColour(f, r, c.not_, 90), 0);
  }
}

TEST_F(Indicators, LabelInfoSwitchesTextsAndColours) {
  HXLabelInfo* l = Control<HXLabelInfo>(2);
  EXPECT_EQ(l->GetText(false), L"Closed");
  EXPECT_EQ(l->GetText(true), L"Open \u20ac");
  const GLRect r = l->GetScreenRect();
  const VRGBA green{0, 255, 0, 255}, orange{255, 64, 0, 255};
  for (unsigned char v : {0, 1, 200, 0}) {
    SCOPED_TRACE(int(v));
    ServerByte(803, v);
    Frame();
    const FrameImage f = Read();
    EXPECT_EQ(CountColour(f, r, green, 30) > 5, v == 0);
    EXPECT_EQ(CountColour(f, r, orange, 30) > 5, v != 0);
  }
}

TEST_F(Indicators, GfxInfoWithoutColoursKeepsThePicturesOwn) {
  HXGfxInfo* g = Control<HXGfxInfo>(4);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->GetState());
  EXPECT_EQ(g->GetColor0().r, 255);
  EXPECT_EQ(g->GetColor0().g, 255);
}

}  // namespace
