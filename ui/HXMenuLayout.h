// Pure arithmetic of an icon column: vertical placement, scroll limits when plain
// and narrowed, which icons are visible, which icon a press hits, and where an
// icon's picture sits in the icon atlas.
#pragma once

namespace hxmenu {

struct Column {
  int width = 0;        // column width, pixels (the icon width)
  int height = 0;       // column height, pixels
  int iconHeight = 0;   // one icon, pixels
  int count = 0;        // icons
  int content = 0;      // count × iconHeight
  float u = 1.0f;       // scene units per pixel
  float lowest = 0.0f;  // camera limits
  float highest = 0.0f;
  int topOffset = 0;         // pixels of empty space above the first icon
  float firstCentre = 0.0f;  // scene y of the first icon's centre
};

// A plain (centred, full-width) column.
Column Plain(int width, int height, int iconHeight, int count);

// Scene y of icon k's centre (one icon height below the previous).
float IconCentre(const Column& c, int k);

// The limits and top offset once the column shrinks to `sizeLeft` pixels wide.
void Narrow(Column& c, int sizeLeft);
// Back to the plain limits and top offset.
void Widen(Column& c);

// Index of the icon under a press at pixel y, or -1.
int IconAt(const Column& c, int pressY, float cameraY, float iconScale);

// Visible icons [first, last) for camera y and icon scale.
void Visible(const Column& c, float cameraY, float iconScale, int& first, int& last);

// Texture rectangle of picture `index` in an atlas of iconW × iconH cells, ten
// per row counted from the top, in a bitmapW × bitmapH picture uploaded into a
// texW × texH texture.
struct Cell {
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};
Cell AtlasCell(int index, int iconW, int iconH, int bitmapW, int bitmapH, int texW, int texH);

// Width of the column while its width animation is at point p (rest x → 0
// narrows, 0 → rest x widens).
int AnimatedWidth(int width, int sizeLeft, float p, int restX);

}  // namespace hxmenu
