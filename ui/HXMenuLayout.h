// Pure arithmetic of an icon column: vertical placement, scroll limits when plain
// and narrowed, which icons are visible, which icon a press hits, and where an
// icon's picture sits in the icon atlas; and of the grid the main menu spreads
// into on a stage wider than its portrait column.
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

// The main menu on a wide stage: as many columns of icons as fit between two
// margins (the strip's width, which keeps the settings button in the corner
// clear), each column at least an icon wide, the icons then shared evenly over
// the fewest rows (no last row of one icon under a full one). The rows are a
// column of their own (Plain with one "icon" a row) for everything vertical:
// scrolling, the rows in view, the row a press hits.
struct Grid {
  int columns = 1;  // 1: no grid, the plain column
  int rows = 0;
  int cellWidth = 0;  // pixels, one column of the grid
  int left = 0;       // the grid's window on the stage, pixels
  int width = 0;
};

// The grid for `count` icons of `iconWidth` on a stage `stageWidth` wide whose
// portrait column is `columnWidth`: one column (as on a portrait stage) unless
// the stage is wider than that column and two icons fit side by side.
Grid GridFor(int stageWidth, int columnWidth, int margin, int iconWidth, int count);

// The grid's column at pixel x of its window, or -1.
int GridColumnAt(const Grid& g, int x);

// Width of the column while its width animation is at point p (rest x → 0
// narrows, 0 → rest x widens).
int AnimatedWidth(int width, int sizeLeft, float p, int restX);

}  // namespace hxmenu
