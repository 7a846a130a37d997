/*
 * Takes the panel's direct children as its content: UpdateScroll routes their events, finds the
 * lowest edge and the tallest child, and rebuilds the indicator.
 */
#include "ui/HXScrollPanel.h"

#include <algorithm>

HXScrollPanel::HXScrollPanel(int w, int h, int x, int y, GLWindow* parent) {
  if (h != 0) scroller_.SetGeometry(h, 0);
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXScrollPanel::UpdateScroll() {
  int rowHeight = 0;
  GLWindow::LockWinMng();
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    if (w->GetParent() != this) continue;
    RouteEvents(w);
    extent_ = std::max(extent_, w->GetRect().bottom);
    rowHeight = std::max(rowHeight, w->GetRect().Height());
  }
  GLWindow::UnlockWinMng();
  MakeIndicator(GetParent(), extent_);
  // A tallest child of 48 px gives a step of 16; the floor of 1 keeps the step from becoming zero.
  if (rowHeight > 0) scroller_.SetWheelStep(std::max(1, rowHeight / 3));
}
