#include "ui/HXStaleMark.h"

#include "model/HXData.h"
#include "ui/HXQuad.h"

namespace {
constexpr int kMarkPx = 6;  // the mark's side
constexpr int kMarkGap = 3;
}  // namespace

HXStaleMark::HXStaleMark(const HXELEMENTDATA* element, int w, int h, int x, int y, GLWindow* parent)
    : element_(element) {
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

bool HXStaleMark::Stale() const {
  if (!element_ || !element_->data) return false;
  for (int i = 0; i < element_->data_count; ++i)
    if (element_->data[i] && element_->data[i]->IsStale()) return true;
  return false;
}

void HXStaleMark::OnCreate(GLWindow* sender, GLCamera* cam) {
  GLWindow::OnCreate(sender, cam);
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float W = static_cast<float>(s.x), H = static_cast<float>(s.y), a = W / H;
  hxquad::ColorRect(veil_, VRGBA{34, 38, 46, 190}, -a, -1.0f, a, 1.0f);
  // Top right, clear of the pending bar on the row's left edge.
  const float x1 = a - 2.0f * a * kMarkGap / W, x0 = x1 - 2.0f * a * kMarkPx / W;
  const float y1 = 1.0f - 2.0f * kMarkGap / H, y0 = y1 - 2.0f * kMarkPx / H;
  hxquad::ColorRect(mark_, VRGBA{220, 220, 220, 255}, x0, y0, x1, y1);
}

void HXStaleMark::OnDraw(GLWindow*, GLCamera*, long) {
  if (!Stale()) return;
  veil_.Draw();
  mark_.Draw();
}
