// The menu icon grids, the two-face pictures, the hue strip, the welcome
// pictures and the keyboard layout, read the way the program reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <set>
#include <string>

#include "model/HXDEF.h"
#include "elements/HXVKeyLayout.h"
#include "tests/resources/SkinAtlas.h"

using skintest::Atlas;
using skintest::Rect;
using skintest::Res;

// hx_init has to run before the loads and before the icon size is read, because it selects the
// picture names and cell dimensions for the stage size.
TEST(SkinPictures, MenuIconGridsHoldAtLeast24PairsOfFaces) {
  for (int stage_h : {480, 800}) {
    SCOPED_TRACE(stage_h);
    HXDEF::hx_init(stage_h == 480 ? 320 : 480, stage_h);
    Atlas up, down;
    ASSERT_TRUE(up.Load(HXDEF::hxmenu_icon_up));
    ASSERT_TRUE(down.Load(HXDEF::hxmenu_icon_down));
    const int iw = HXDEF::hxicon_width, ih = HXDEF::hxicon_height;
    // Ten cells a row, whole rows: the menu finds a cell from the picture
    // size alone.
    ASSERT_EQ(up.W(), 10 * iw);
    ASSERT_EQ(up.H() % ih, 0);
    // Both pictures must match in size, since one cell rectangle is used to read the two of them.
    ASSERT_EQ(down.W(), up.W());
    ASSERT_EQ(down.H(), up.H());
    int icons = 0;
    for (int n = 0; n < 10 * (up.H() / ih); ++n) {
      // Cells are numbered along the rows: n = 23 is column 3, row 2, so it spans x from 3 * iw to
      // 4 * iw and y from 2 * ih to 3 * ih.
      const Rect cell{n % 10 * iw, n / 10 * ih, n % 10 * iw + iw, n / 10 * ih + ih};
      // A cell with nothing visible in the up picture counts as an unused slot, so gaps in the
      // grid are allowed.
      if (up.VisiblePixels(cell) == 0) continue;
      ++icons;
      SCOPED_TRACE(n);
      EXPECT_GT(down.VisiblePixels(cell), 0) << "an icon without a pressed face";
      EXPECT_GT(up.GreyDistance(cell, down, cell), skintest::kDistinctGrey) << "the pressed face does not look pressed";
    }
    EXPECT_GE(icons, 24);
  }
}

TEST(SkinPictures, TwoFacePicturesHaveDistinctHalves) {
  for (const char* name : {"menu_return.vpg", "menu_return_big.vpg", "settings.vpg", "settings_big.vpg",
                           "gray-button.vpg", "dark-button.vpg"}) {
    SCOPED_TRACE(name);
    Atlas a;
    ASSERT_TRUE(a.Load(name));
    // With an odd width the right rectangle would be one column wider than the left, and the faces
    // could not be compared pixel for pixel.
    ASSERT_EQ(a.W() % 2, 0) << "the faces split the picture in two equal halves";
    const int half = a.W() / 2;
    const Rect left{0, 0, half, a.H()}, right{half, 0, a.W(), a.H()};
    EXPECT_GT(a.VisiblePixels(left), 0);
    EXPECT_GT(a.GreyDistance(left, a, right), skintest::kDistinctGrey);
  }
}

TEST(SkinPictures, WelcomePicturesFitTheStartScreen) {
  const int w = 320, h = 480;
  Atlas logo, maker, gray, dark;
  ASSERT_TRUE(logo.Load("oxa.vpg"));
  ASSERT_TRUE(maker.Load("obrin.vpg"));
  ASSERT_TRUE(gray.Load("gray-button.vpg"));
  ASSERT_TRUE(dark.Load("dark-button.vpg"));
  // Truncation gives 202 here and 381 for third_top. The logo starts at 480 / 10 = 48, which
  // leaves it at most 154 rows.
  const int start_top = static_cast<int>(0.422916 * h);
  const int third_top = static_cast<int>(0.79375 * h);
  EXPECT_LE(logo.W(), w);
  EXPECT_LE(h / 10 + logo.H(), start_top) << "the logo runs into the START button";
  for (const Atlas* b : {&gray, &dark}) {
    EXPECT_LE(b->W() / 2, w);
    // The slogans are centred 38 pixels below a button's top.
    EXPECT_LE(b->H(), 38 - 6);
  }
  EXPECT_LE(maker.W(), w);
  // The bottom margin is 7 rows (7.2 truncated), so the last button and the maker mark together
  // may take at most 473 - 381 = 92 rows.
  EXPECT_LE(third_top + dark.H(), h - static_cast<int>(0.015 * h) - maker.H())
      << "the maker mark runs into the last button";
}

TEST(SkinPictures, HueStripGivesEveryHueInEveryRow) {
  Atlas a;
  ASSERT_TRUE(a.Load("spectrum.vpg"));
  const int w = a.W();
  ASSERT_GE(w, 180);
  // The lamp picks colours from the first stored row; all rows agree.
  const unsigned char* first = a.FirstStoredRow();
  for (int y = 0; y < a.H(); ++y) ASSERT_TRUE(std::equal(first, first + 4 * w, a.Px(0, y))) << "row " << y;
  for (int x = 0; x < w; ++x) {
    const unsigned char* p = first + 4 * x;
    const int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
    ASSERT_EQ(p[3], 255) << "column " << x;
    ASSERT_GE(mx, 250) << "column " << x << " is not a pure hue";
    ASSERT_LE(mn, 5) << "column " << x << " is not a pure hue";
    // The two asserts above keep d at 245 or more, so the divisions below cannot be by zero.
    const double r = p[0], g = p[1], b = p[2], d = mx - mn;
    // The largest channel picks the base, red 0, green 2 or blue 4, in sixths of the circle, and
    // the other two shift it by up to one. For example 255, 128, 0 gives 128 / 255 = 0.5, about 30
    // degrees.
    double hue = mx == p[0] ? (g - b) / d : mx == p[1] ? 2 + (b - r) / d : 4 + (r - g) / d;
    // A red with more blue than green comes out negative; adding 360 before fmod turns -30 into
    // 330.
    hue = std::fmod(hue * 60 + 360, 360);
    // The expected hue is taken at the column's centre: in a strip 360 wide, column 0 should show
    // 0.5 degrees.
    const double want = 360.0 * (x + 0.5) / w;
    // remainder measures the short way round the circle, so 359.5 against 0.5 is 1 degree off and
    // not 359.
    const double off = std::fabs(std::remainder(hue - want, 360.0));
    ASSERT_LE(off, 3.0) << "column " << x << " shows hue " << hue;
  }
}

TEST(SkinPictures, KeyboardLayoutLoadsThroughTheKeyboardReader) {
  HXVKeyLayout k;
  ASSERT_TRUE(HXVKeyLayout::Load(Res("keyboard.xml"), k));
  ASSERT_GE(k.sets.size(), 2u);

  struct Special {
    const char* name;
    // Refers into k, so k must outlive the table.
    const HXVKEYDATA& key;
    int code;
    wchar_t chr;
  };
  // A zero in the last column is checked too: those keys must carry no character.
  const Special specials[] = {{"space", k.space, 49, L' '}, {"canc", k.canc, 117, 0}, {"back", k.back, 51, 0},
                              {"enter", k.enter, 36, 0},    {"left", k.left, 123, 0}, {"right", k.right, 124, 0}};
  for (const Special& s : specials) {
    EXPECT_EQ(s.key.vkey, s.code) << s.name;
    EXPECT_EQ(s.key.chr[0], s.chr) << s.name;
  }

  const std::wstring qwerty = L"qwertyuiop";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(k.sets[0][i].chr[0], qwerty[i]);
    EXPECT_EQ(k.sets[0][i].chr_shift[0], static_cast<wchar_t>(std::towupper(qwerty[i])));
  }

  // Codes the text field acts on or drops: a character key using one
  // would type nothing.
  const std::set<int> reserved = {36, 48, 50, 51, 52, 53, 117, 123, 124, 125, 126};
  bool euro = false;
  for (size_t s = 0; s < k.sets.size(); ++s) {
    ASSERT_EQ(k.sets[s].size(), static_cast<size_t>(HXVKeyLayout::kCharKeys));
    for (int i = 0; i < HXVKeyLayout::kCharKeys; ++i) {
      const HXVKEYDATA& key = k.sets[s][i];
      SCOPED_TRACE("set " + std::to_string(s) + " key " + std::to_string(i));
      EXPECT_NE(key.chr[0], 0) << "a blank key";
      EXPECT_EQ(reserved.count(key.vkey), 0u);
      EXPECT_EQ(reserved.count(key.vkey_shift), 0u);
      // The caption is the shifted character: it may only differ from
      // the typed one as a capital differs from its letter.
      if (key.chr_shift[0] != key.chr[0]) {
        // A q / Q pair passes, while 1 / ! fails because towupper leaves a digit unchanged.
        EXPECT_EQ(static_cast<wchar_t>(std::towupper(key.chr[0])), key.chr_shift[0]);
      }
      for (wchar_t c : {key.chr[0], key.chr_shift[0]})
        EXPECT_TRUE(c <= 255 || c == 0x20AC) << "no glyph in the interface font: " << c;
      // Only the unshifted character counts, in whichever set it appears.
      euro = euro || key.chr[0] == 0x20AC;
    }
  }
  EXPECT_TRUE(euro) << "no key types the euro sign";
}
