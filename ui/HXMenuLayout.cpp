/*
 * Turns pixel sizes into scene positions, scroll limits, hit tests and texture rectangles, keeping
 * no state outside the structs passed in. Plain builds a Column; Widen and Narrow then rewrite its
 * limits and top offset in place. IconAt and Visible measure scrolling from those values, so the
 * matching one of the two must run before them when the column changes width.
 */
#include "ui/HXMenuLayout.h"

#include <algorithm>
#include <cmath>

namespace hxmenu {

Column Plain(int width, int height, int iconHeight, int count) {
  Column c;
  c.width = width;
  c.height = height;
  c.iconHeight = iconHeight;
  c.count = count > 0 ? count : 0;
  c.content = c.count * iconHeight;
  if (height <= 0) return c;
  c.u = 2.0f / static_cast<float>(height);
  // Needs u, content and height already set, since the lowest limit is derived from all three.
  Widen(c);
  if (c.content < height) {
    c.firstCentre =
        1.0f - static_cast<float>((height - c.content) >> 1) * c.u - static_cast<float>(iconHeight >> 1) * c.u;
  } else {
    c.firstCentre = 1.0f - static_cast<float>(iconHeight) / static_cast<float>(height);
  }
  return c;
}

float IconCentre(const Column& c, int k) {
  const float v = c.height > 0 ? static_cast<float>(c.iconHeight) / static_cast<float>(c.height) : 0.0f;
  return c.firstCentre - 2.0f * v * static_cast<float>(k);
}

void Widen(Column& c) {
  c.highest = 0.0f;
  // Height 256 and content 640 give u = 1/128 and a lowest camera y of -384/128 = -3.
  c.lowest = c.content > c.height ? -c.u * static_cast<float>(c.content - c.height) : 0.0f;
  c.topOffset = c.content < c.height ? (c.height - c.content) >> 1 : 0;
}

void Narrow(Column& c, int sizeLeft) {
  if (c.width <= 0 || c.height <= 0) return;
  // The stored width stays the full one, so repeated calls don't compound the shrinking.
  const float f = static_cast<float>(sizeLeft) / static_cast<float>(c.width);
  const float h = static_cast<float>(c.height);
  if (c.content > c.height) {
    c.highest = static_cast<float>(sizeLeft) / h * 2.0f - 0.25f / f;
    const float k2 = static_cast<float>(c.content) * f;
    // Once the shrunken content fits, both limits coincide and the camera has a single resting
    // place.
    c.lowest = k2 > h ? c.highest - c.u * (static_cast<float>(sizeLeft) * f * 2.0f + (k2 - h)) : c.highest;
    c.topOffset = static_cast<int>(f * static_cast<float>(sizeLeft) * 2.0f);
  } else {
    c.topOffset = static_cast<int>((h - static_cast<float>(c.content) * f) * 0.5f);
  }
}

int IconAt(const Column& c, int pressY, float cameraY, float iconScale) {
  if (c.count <= 0 || c.height <= 0 || iconScale <= 0.0f) return -1;
  // Negative when scrolled down: with height 256, highest 0 and camera y -0.5 it is -64, so a
  // press at 10 lies 74 pixels into the content.
  const int position = static_cast<int>((cameraY - c.highest) / c.u);
  const float rel = static_cast<float>(pressY - position - c.topOffset);
  // Tested before the cast, which truncates toward zero and would turn a press just above the
  // column into icon 0.
  if (rel < 0.0f) return -1;
  const int idx = static_cast<int>(rel / (static_cast<float>(c.iconHeight) * iconScale));
  return idx < c.count ? idx : -1;
}

void Visible(const Column& c, float cameraY, float iconScale, int& first, int& last) {
  first = 0;
  last = 0;
  if (c.count <= 0 || c.height <= 0 || iconScale <= 0.0f) return;
  const float ih = static_cast<float>(c.iconHeight) * iconScale;
  if (static_cast<float>(c.content) * iconScale > static_cast<float>(c.height)) {
    const int g = static_cast<int>((cameraY - c.highest) / c.u);
    first = static_cast<int>(static_cast<float>(std::max(0, -g)) / ih);
  }
  last = std::min(c.count, static_cast<int>(static_cast<float>(first) + static_cast<float>(c.height) / ih + 1.5f));
  // Far past the end, first can exceed count; this yields an empty range, not a reversed one.
  first = std::min(first, last);
}

Cell AtlasCell(int index, int iconW, int iconH, int bitmapW, int bitmapH, int texW, int texH) {
  Cell cell;
  if (iconW <= 0 || iconH <= 0 || bitmapW <= 0 || texW <= 0 || texH <= 0) return cell;
  const float q = static_cast<float>(index) * static_cast<float>(iconW) / static_cast<float>(bitmapW);
  const float r = std::floor(q);
  // With ten cells per row, index 23 gives q = 2.3, row 2, column 3; the 0.01 absorbs float
  // rounding just below a whole column.
  const float col = std::floor((q - r + 0.01f) * 10.0f);
  const float iw = static_cast<float>(iconW), ih = static_cast<float>(iconH);
  cell.s0 = col * iw / static_cast<float>(texW);
  cell.s1 = (col + 1.0f) * iw / static_cast<float>(texW);
  // Rows count from the top but t grows upward, so the row is flipped.
  cell.t0 = (static_cast<float>(bitmapH) / ih - 1.0f - r) * ih / static_cast<float>(texH);
  cell.t1 = cell.t0 + ih / static_cast<float>(texH);
  return cell;
}

Grid GridFor(int stageWidth, int columnWidth, int margin, int iconWidth, int count) {
  Grid g;
  g.rows = count > 0 ? count : 0;
  if (count < 2 || iconWidth <= 0 || stageWidth <= columnWidth) return g;
  const int width = stageWidth - 2 * std::max(margin, 0);
  const int fit = width / iconWidth;
  if (fit < 2) return g;
  g.rows = (count + fit - 1) / fit;
  // Five icons with room for four take two rows, hence three columns (3 + 2, not 4 + 1).
  g.columns = (count + g.rows - 1) / g.rows;
  g.cellWidth = width / g.columns;
  g.width = g.cellWidth * g.columns;
  g.left = (stageWidth - g.width) / 2;
  return g;
}

int GridColumnAt(const Grid& g, int x) {
  // A Grid left at one column has cellWidth 0, so this also prevents dividing by zero.
  if (g.cellWidth <= 0 || x < 0) return -1;
  const int col = x / g.cellWidth;
  return col < g.columns ? col : -1;
}

int AnimatedWidth(int width, int sizeLeft, float p, int restX) {
  // p runs between 0 (sizeLeft) and restX (full width); a zero restX has no span to divide by.
  if (restX == 0) return width;
  return sizeLeft + static_cast<int>(static_cast<float>(width - sizeLeft) * p / static_cast<float>(restX));
}

}  // namespace hxmenu
