// HXScrollPanel — a plain window whose children scroll vertically like a list's
// rows. The owner creates the children and then calls UpdateScroll(), which takes
// them as the content, routes their pointer events to the panel and (re)creates
// the scroll indicator. The content's extent only grows.
#pragma once

#include "ui/HXScrollArea.h"

class HXScrollPanel : public HXScrollArea {
 public:
  HXScrollPanel(int w, int h, int x, int y, GLWindow* parent);

  void UpdateScroll();
  int GetExtent() const { return extent_; }

 private:
  int extent_ = 0;
};
