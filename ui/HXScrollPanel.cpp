#include "ui/HXScrollPanel.h"

#include <algorithm>

#include "gl/GLCamera.h"
#include "ui/HXScrollMath.h"
#include "ui/HXWScroll.h"
#include "ui/HXWinBase.h"

HXScrollPanel::HXScrollPanel(int w, int h, int x, int y, GLWindow* parent) {
  scroller_.SetHost(this);
  if (h != 0) scroller_.SetGeometry(h, 0);
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXScrollPanel::OnCreate(GLWindow*, GLCamera* cam) { camera_ = cam; }

void HXScrollPanel::UpdateScroll() {
  GLWindow::LockWinMng();
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    if (w->GetParent() != this) continue;
    w->SetMouseDownEvent(_mouse_down_static, this);
    w->SetMouseUpEvent(_mouse_up_static, this);
    w->SetMouseMoveEvent(_mouse_move_static, this);
    w->SetTouchDownEvent(_touch_down_static, this);
    w->SetTouchUpEvent(_touch_up_static, this);
    w->SetTouchMoveEvent(_touch_move_static, this);
    extent_ = std::max(extent_, w->GetRect().bottom);
  }
  GLWindow::UnlockWinMng();

  if (scroll_) scroll_->Destroy();
  scroll_ = nullptr;
  const BiInt s = GetSize();
  scroller_.SetGeometry(s.y, extent_);
  const int sw = hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kScroll);
  if (sw > 0 && GetParent()) {
    const GLRect r = GetRect();
    scroll_ = new HXWScroll(sw, s.y, r.right - sw - 2, r.top, GetParent(), hxscroll::Range(extent_, s.y));
    const uint32_t c = HXWinBase::gWGfxData[hxwin::kOffScrollColor];
    const VRGBA col{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                    static_cast<uint8_t>(c >> 24)};
    scroll_->SetColor(&col);
  }
}

void HXScrollPanel::OnDraw(GLWindow*, GLCamera*, long) { scroller_.Frame(); }

void HXScrollPanel::OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) scroller_.Press(p.y);
}
void HXScrollPanel::OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) {
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(false);
}
void HXScrollPanel::OnMouseMove(GLWindow*, const BiInt& p, long) { scroller_.Move(p.y); }
void HXScrollPanel::OnTouchDown(GLWindow*, long, const BiInt& p, long) { scroller_.Press(p.y); }
void HXScrollPanel::OnTouchUp(GLWindow*, long, const BiInt&, long) {
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(true);
}
void HXScrollPanel::OnTouchMove(GLWindow*, long, const BiInt& p) { scroller_.Move(p.y); }

BiInt HXScrollPanel::toPanel(GLWindow* w, const BiInt& p) {
  const GLRect r = w->GetRect();
  return BiInt(p.x + r.left, p.y + r.top);
}

void HXScrollPanel::_mouse_down_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user) {
  auto* s = static_cast<HXScrollPanel*>(user);
  s->OnMouseDown(s, b, toPanel(w, p), f);
}
void HXScrollPanel::_mouse_up_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user) {
  auto* s = static_cast<HXScrollPanel*>(user);
  s->OnMouseUp(s, b, toPanel(w, p), f);
}
void HXScrollPanel::_mouse_move_static(GLWindow* w, const BiInt& p, long held, void* user) {
  auto* s = static_cast<HXScrollPanel*>(user);
  s->OnMouseMove(s, toPanel(w, p), held);
}
void HXScrollPanel::_touch_down_static(GLWindow* w, long id, const BiInt& p, long f, void* user) {
  auto* s = static_cast<HXScrollPanel*>(user);
  s->OnTouchDown(s, id, toPanel(w, p), f);
}
void HXScrollPanel::_touch_up_static(GLWindow* w, long id, const BiInt& p, long f, void* user) {
  auto* s = static_cast<HXScrollPanel*>(user);
  s->OnTouchUp(s, id, toPanel(w, p), f);
}
void HXScrollPanel::_touch_move_static(GLWindow* w, long id, const BiInt& p, void* user) {
  auto* s = static_cast<HXScrollPanel*>(user);
  s->OnTouchMove(s, id, toPanel(w, p));
}

void HXScrollPanel::ScrollTo(float y) {
  if (camera_) {
    camera_->Position(0.0f, y, GLCamera::kDistance);
    camera_->LookAt(0.0f, y, 0.0f);
  }
  if (scroll_) scroll_->SetValue(scroller_.ScrolledPixels(y));
}

bool HXScrollPanel::ScrollCaptureBusy() {
  GLWindow* c = GLWindow::GetCaptureEventsWindow();
  return c != nullptr && c != this;
}

void HXScrollPanel::ScrollCapture(bool take) { SetCaptureEvents(take); }

void HXScrollPanel::ScrollRest() {
  if (scroll_) scroll_->FadeOut();
}
