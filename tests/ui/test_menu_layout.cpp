// Icon column arithmetic: placement, limits, hit index, visible range, atlas cells.
#include <gtest/gtest.h>

#include "ui/HXMenuLayout.h"

using namespace hxmenu;

// Three icons of 102 pixels fill 306 of the 480, and half of the remaining 174 gives the offset of
// 87. With nothing overflowing, both camera limits stay 0.
TEST(MenuLayout, ThreeIconsAreCentredAndDoNotScroll) {
  const Column c = Plain(100, 480, 102, 3);
  EXPECT_EQ(c.content, 306);
  EXPECT_EQ(c.topOffset, 87);
  EXPECT_EQ(c.lowest, 0.0f);
  EXPECT_EQ(c.highest, 0.0f);
  // First centre 87 + 51 pixels below the top edge.
  EXPECT_FLOAT_EQ(c.firstCentre, 1.0f - (87 + 51) * (2.0f / 480.0f));
  // The view is 2 units high with y pointing up, so a pixel is 2/480 and each next icon's centre
  // lies lower.
  EXPECT_FLOAT_EQ(IconCentre(c, 1), c.firstCentre - 2.0f * 102.0f / 480.0f);
}

TEST(MenuLayout, TenIconsScrollToTheirEnd) {
  const Column c = Plain(100, 480, 102, 10);
  // Ten icons overflow by 1020 - 480 = 540 pixels, or 2.25 units; the limit is negative because
  // the camera moves down to reach the end.
  EXPECT_FLOAT_EQ(c.lowest, -(2.0f / 480.0f) * (1020 - 480));
  EXPECT_NEAR(c.lowest, -2.25f, 1e-6);
  EXPECT_EQ(c.topOffset, 0);
  EXPECT_FLOAT_EQ(c.firstCentre, 1.0f - 102.0f / 480.0f);
}

TEST(MenuLayout, PressPicksTheIconUnderIt) {
  const Column c = Plain(100, 480, 102, 3);  // icons at 87..189, 189..291, 291..393
  struct Case {
    int y;
    float cam;
    int icon;
  } cases[] = {
      {86, 0, -1}, {87, 0, 0}, {188, 0, 0}, {189, 0, 1}, {392, 0, 2}, {393, 0, -1}, {5, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.y);
    // Each icon owns its top edge but not its bottom one: 189 already belongs to icon 1, and 393
    // lies past the last.
    EXPECT_EQ(IconAt(c, k.y, k.cam, 1.0f), k.icon);
  }
  // Scrolled by 102 pixels, the top of the screen shows icon 1.
  const Column t = Plain(100, 480, 102, 10);
  // Screen row 10 plus 102 scrolled pixels is content row 112, inside icon 1's 102..204.
  EXPECT_EQ(IconAt(t, 10, -102 * t.u, 1.0f), 1);
}

TEST(MenuLayout, NarrowedColumnOfManyIcons) {
  Column c = Plain(100, 480, 102, 10);
  Narrow(c, 49);
  const float f = 0.49f;
  EXPECT_FLOAT_EQ(c.highest, 49.0f / 480.0f * 2.0f - 0.25f / f);
  const float k2 = 1020 * f;  // 499.8 > 480
  EXPECT_FLOAT_EQ(c.lowest, c.highest - c.u * (49 * f * 2 + (k2 - 480)));
  EXPECT_EQ(c.topOffset, static_cast<int>(f * 49 * 2));
  // Widening the same column must undo all that narrowing changed, both limits and the offset.
  Widen(c);
  EXPECT_EQ(c.highest, 0.0f);
  EXPECT_NEAR(c.lowest, -2.25f, 1e-6);
  EXPECT_EQ(c.topOffset, 0);
}

TEST(MenuLayout, NarrowedShortColumnStaysCentred) {
  Column c = Plain(100, 480, 102, 3);
  Narrow(c, 49);
  // 306 * 0.49 is 149.94, which leaves 165.03 above, cut to 165.
  EXPECT_EQ(c.topOffset, static_cast<int>((480 - 306 * 0.49f) * 0.5f));
  EXPECT_EQ(c.highest, 0.0f);
  EXPECT_EQ(c.lowest, 0.0f);
}

TEST(MenuLayout, VisibleIcons) {
  const Column c = Plain(100, 480, 102, 10);
  int first = 0, last = 0;
  Visible(c, 0.0f, 1.0f, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 6);  // 0 + 480/102 + 1.5 = 6.2
  // 250 / 102 is 2.45, so icon 2 is still partly in view.
  Visible(c, -250 * c.u, 1.0f, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 8);
  Visible(c, c.lowest, 1.0f, first, last);
  // The end is exclusive and capped at the icon count, so an empty column gives an empty range.
  EXPECT_EQ(last, 10);
  const Column few = Plain(100, 480, 102, 3);
  Visible(few, 0.0f, 1.0f, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  const Column none = Plain(100, 480, 102, 0);
  Visible(none, 0.0f, 1.0f, first, last);
  EXPECT_EQ(last, 0);
}

TEST(MenuLayout, AtlasCellsTenPerRowFromTheTop) {
  // 1000 × 204 picture (two rows of ten cells) in a 1024 × 256 texture.
  struct Case {
    int index;
    int col;
    int row;
  } cases[] = {{0, 0, 0}, {9, 9, 0}, {10, 0, 1}, {13, 3, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    const Cell cell = AtlasCell(k.index, 100, 102, 1000, 204, 1024, 256);
    EXPECT_FLOAT_EQ(cell.s0, k.col * 100.0f / 1024.0f);
    EXPECT_FLOAT_EQ(cell.s1, (k.col + 1) * 100.0f / 1024.0f);
    // Texture t grows upwards, so the first row has the larger t: 102/256 for row 0, and 0 for row
    // 1.
    EXPECT_FLOAT_EQ(cell.t0, (204.0f / 102.0f - 1 - k.row) * 102.0f / 256.0f);
    EXPECT_FLOAT_EQ(cell.t1, cell.t0 + 102.0f / 256.0f);
  }
}

TEST(MenuLayout, WidthAnimation) {
  EXPECT_EQ(AnimatedWidth(100, 49, 110.0f, 110), 100);
  EXPECT_EQ(AnimatedWidth(100, 49, 0.0f, 110), 49);
  // Halfway, 51 * 55 / 110 is 25.5, and the fraction is dropped.
  EXPECT_EQ(AnimatedWidth(100, 49, 55.0f, 110), 49 + 25);
}
