/*
 * Feeds pointer and wheel input, its own and its children's, to the scroller and carries out what
 * the scroller asks of its host. Child events arrive through the static handlers, are shifted into
 * area coordinates and then take the same path as the area's own. OnDraw runs the scroller's frame
 * step, which comes back through ScrollTo to move the camera and the indicator.
 */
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
  child->SetPointerDownEvent(_pointer_down_static, this);
  child->SetPointerUpEvent(_pointer_up_static, this);
  child->SetPointerMoveEvent(_pointer_move_static, this);
}

BiInt HXScrollArea::ToArea(GLWindow* child, const BiInt& p) const {
  // A child at left 10, top 40 turns its point (5, 6) into (15, 46). The scroller compares the y
  // of a press with that of later moves, so both must be in area coordinates.
  const GLRect r = child->GetRect();
  return BiInt(p.x + r.left, p.y + r.top);
}

void HXScrollArea::MakeIndicator(GLWindow* holder, int extent) {
  if (scroll_) scroll_->Destroy();
  scroll_ = nullptr;
  const BiInt s = GetSize();
  // Set before the early return below, so the content scrolls even when no indicator can be made.
  scroller_.SetGeometry(s.y, extent);
  const int sw = hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kScroll);
  if (sw <= 0 || !holder) return;
  const GLRect r = GetRect();
  scroll_ = new HXWScroll(sw, s.y, r.right - sw - 2, r.top, holder, hxscroll::Range(extent, s.y));
  // Red sits in the lowest byte: 0x80FF4020 gives r 0x20, g 0x40, b 0xFF, a 0x80.
  const uint32_t c = HXWinBase::gWGfxData[hxwin::kOffScrollColor];
  const VRGBA col{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                  static_cast<uint8_t>(c >> 24)};
  scroll_->SetColor(&col);
}

// --- pointer -------------------------------------------------------------

void HXScrollArea::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) scroller_.Press(e.point.y);
}
// A release with neither press nor drag is dropped here, so it cannot give up the capture or start
// a bounce.
void HXScrollArea::OnPointerUp(GLWindow*, const GLPointerEvent& e) {
  // A sweep goes further for a finger's flick than for the mouse's.
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(e.IsTouch());
}
void HXScrollArea::OnPointerMove(GLWindow*, const GLPointerEvent& e) {
  // Needs no check here: the scroller ignores moves that follow no press.
  scroller_.Move(e.point.y);
}

void HXScrollArea::OnMouseWheel(GLWindow*, const BiInt&, long, float delta, long mods) {
  if (mods & vKEY::vKM_CONTROL) return;
  scroller_.Wheel(delta);
}

void HXScrollArea::_pointer_down_static(GLWindow* w, const GLPointerEvent& e, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnPointerDown(a, e.At(a->ToArea(w, e.point)));
}
void HXScrollArea::_pointer_up_static(GLWindow* w, const GLPointerEvent& e, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnPointerUp(a, e.At(a->ToArea(w, e.point)));
}
void HXScrollArea::_pointer_move_static(GLWindow* w, const GLPointerEvent& e, void* user) {
  auto* a = static_cast<HXScrollArea*>(user);
  a->OnPointerMove(a, e.At(a->ToArea(w, e.point)));
}

// --- scroller host ---------------------------------------------------------

void HXScrollArea::ScrollTo(float y) {
  if (camera_) {
    // Position and target share the same y, so the view slides without tilting.
    camera_->Position(0.0f, y, GLCamera::kDistance);
    camera_->LookAt(0.0f, y, 0.0f);
  }
  if (scroll_) scroll_->SetValue(scroller_.ScrolledPixels(y));
}

bool HXScrollArea::ScrollCaptureBusy() {
  // Capture held by the area itself does not count as busy.
  GLWindow* c = GLWindow::GetCaptureEventsWindow();
  return c != nullptr && c != this;
}

void HXScrollArea::ScrollCapture(bool take) {
  SetCaptureEvents(take);
}

void HXScrollArea::ScrollRest() {
  if (scroll_) scroll_->FadeOut();
}
