#include "ui/HXScrollArea.h"

#include "gl/GLCamera.h"
#include "ui/HXScrollMath.h"
#include "ui/HXWScroll.h"
#include "ui/HXWinBase.h"

void HXScrollArea::OnCreate(GLWindow*, GLCamera* cam) {
  camera_ = cam;
}

void HXScrollArea::OnDraw(GLWindow*, GLCamera*, long) {
  scroller_.Frame();
}

void HXScrollArea::RouteEvents(GLWindow* child) {
  child->SetMouseDownEvent(_mouse_down_static, this);
  child->SetMouseUpEvent(_mouse_up_static, this);
  child->SetMouseMoveEvent(_mouse_move_static, this);
  child->SetTouchDownEvent(_touch_down_static, this);
  child->SetTouchUpEvent(_touch_up_static, this);
  child->SetTouchMoveEvent(_touch_move_static, this);
}

BiInt HXScrollArea::ToArea(GLWindow* child, const BiInt& p) const {
  const GLRect r = child->GetRect();
  return BiInt(p.x + r.left, p.y + r.top);
}

void HXScrollArea::MakeIndicator(GLWindow* holder, int extent) {
  if (scroll_) scroll_->Destroy();
  scroll_ = nullptr;
  const BiInt s = GetSize();
  scroller_.SetGeometry(s.y, extent);
  const int sw = hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kScroll);
  if (sw <= 0 || !holder) return;
  const GLRect r = GetRect();
  scroll_ = new HXWScroll(sw, s.y, r.right - sw - 2, r.top, holder, hxscroll::Range(extent, s.y));
  const uint32_t c = HXWinBase::gWGfxData[hxwin::kOffScrollColor];
  const VRGBA col{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                  static_cast<uint8_t>(c >> 24)};
  scroll_->SetColor(&col);
}

// --- pointer -------------------------------------------------------------

void HXScrollArea::OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) scroller_.Press(p.y);
}
void HXScrollArea::OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) {
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(false);
}
void HXScrollArea::OnMouseMove(GLWindow*, const BiInt& p, long) {
  scroller_.Move(p.y);
}
void HXScrollArea::OnTouchDown(GLWindow*, long, const BiInt& p, long) {
  scroller_.Press(p.y);
}
void HXScrollArea::OnTouchUp(GLWindow*, long, const BiInt&, long) {
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(true);
}
void HXScrollArea::OnTouchMove(GLWindow*, long, const BiInt& p) {
  scroller_.Move(p.y);
}

void HXScrollArea::_mouse_down_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnMouseDown(a, b, a->ToArea(w, p), f);
}
void HXScrollArea::_mouse_up_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnMouseUp(a, b, a->ToArea(w, p), f);
}
void HXScrollArea::_mouse_move_static(GLWindow* w, const BiInt& p, long held, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnMouseMove(a, a->ToArea(w, p), held);
}
void HXScrollArea::_touch_down_static(GLWindow* w, long id, const BiInt& p, long f, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnTouchDown(a, id, a->ToArea(w, p), f);
}
void HXScrollArea::_touch_up_static(GLWindow* w, long id, const BiInt& p, long f, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnTouchUp(a, id, a->ToArea(w, p), f);
}
void HXScrollArea::_touch_move_static(GLWindow* w, long id, const BiInt& p, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnTouchMove(a, id, a->ToArea(w, p));
}

// --- scroller host ---------------------------------------------------------

void HXScrollArea::ScrollTo(float y) {
  if (camera_) {
    camera_->Position(0.0f, y, GLCamera::kDistance);
    camera_->LookAt(0.0f, y, 0.0f);
  }
  if (scroll_) scroll_->SetValue(scroller_.ScrolledPixels(y));
}

bool HXScrollArea::ScrollCaptureBusy() {
  GLWindow* c = GLWindow::GetCaptureEventsWindow();
  return c != nullptr && c != this;
}

void HXScrollArea::ScrollCapture(bool take) {
  SetCaptureEvents(take);
}

void HXScrollArea::ScrollRest() {
  if (scroll_) scroll_->FadeOut();
}
