// GLPixelRect — a rectangle of device pixels from the stage's bottom-left, as
// GL counts them: x0, y0, x1, y1 (right and top exclusive). What a frame
// repaints, copies or shows is one of these.
#pragma once

#include <algorithm>

struct GLPixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Pixels() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
  // Grows to hold `o` too.
  void Add(const GLPixelRect& o) {
    if (o.Empty()) return;
    if (Empty()) {
      *this = o;
      return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};
