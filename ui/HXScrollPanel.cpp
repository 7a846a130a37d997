#include "ui/HXScrollPanel.h"

#include <algorithm>

HXScrollPanel::HXScrollPanel(int w, int h, int x, int y, GLWindow* parent) {
  if (h != 0) scroller_.SetGeometry(h, 0);
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXScrollPanel::UpdateScroll() {
  GLWindow::LockWinMng();
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    if (w->GetParent() != this) continue;
    RouteEvents(w);
    extent_ = std::max(extent_, w->GetRect().bottom);
  }
  GLWindow::UnlockWinMng();
  MakeIndicator(GetParent(), extent_);
}
