#include "ui/HXWList.h"

#include "app/HXDEF.h"
#include "gl/GLCamera.h"
#include "ui/HXScrollMath.h"
#include "ui/HXWElement.h"
#include "ui/HXWScroll.h"
#include "ui/HXWinBase.h"

HXWList::HXWList(HXWINDOWDESC* desc, int w, int h, int x, int y, GLWindow* parent, ReadyEvent ready,
                 void* readyUser, ChangeClick changeClick, void* changeUser)
    : desc_(desc),
      ready_(ready),
      readyUser_(readyUser),
      change_(changeClick),
      changeUser_(changeUser),
      scrollHolder_(parent) {
  scroller_.SetHost(this);
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXWList::SetOnChangeClick(ChangeClick fn, void* user) {
  change_ = fn;
  changeUser_ = user;
  for (HXWElement* r : rows_) r->SetOnChangeClick(fn, user);
}

int HXWList::RowHeight(int kind, int listHeight) {
  switch (kind) {
    case HXET_RGB:
      return HXDEF::hxrgb_height;
    case HXET_CHRTHERMO:
    case HXET_CAMERA:
      return listHeight;  // one full page
    default:
      return hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1);
  }
}

void HXWList::OnCreate(GLWindow*, GLCamera* cam) {
  camera_ = cam;
  if (!desc_) return;
  const BiInt size = GetSize();
  const int n = desc_->elements ? desc_->element_count : 0;
  for (int i = 0; i < n; ++i) {
    HXLISTELEMENT* le = &desc_->elements[i];
    const int h = RowHeight(le->element.type, size.y);
    const bool last = i == n - 1;
    HXWElement* row = new HXWElement(le, size.x, h, 0, total_, (i & 1) != 0, last ? ready_ : nullptr,
                                     last ? readyUser_ : nullptr, this);
    row->SetMouseDownEvent(_mouse_down_static, this);
    row->SetMouseUpEvent(_mouse_up_static, this);
    row->SetMouseMoveEvent(_mouse_move_static, this);
    row->SetTouchDownEvent(_touch_down_static, this);
    row->SetTouchUpEvent(_touch_up_static, this);
    row->SetTouchMoveEvent(_touch_move_static, this);
    rows_.push_back(row);
    total_ += h;
  }
  for (HXWElement* r : rows_) r->SetOnChangeClick(change_, changeUser_);

  scroller_.SetGeometry(size.y, total_);
  const int sw = hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kScroll);
  const GLRect r = GetRect();
  if (sw > 0 && scrollHolder_) {
    scroll_ = new HXWScroll(sw, size.y, r.right - sw - 2, r.top, scrollHolder_,
                            hxscroll::Range(total_, size.y));
    const uint32_t c = HXWinBase::gWGfxData[hxwin::kOffScrollColor];
    const VRGBA col{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                    static_cast<uint8_t>(c >> 24)};
    scroll_->SetColor(&col);
  }
  // A window without rows is ready at once: no row would ever report it.
  if (n == 0 && ready_) ready_(readyUser_);
}

void HXWList::OnDraw(GLWindow*, GLCamera*, long) { scroller_.Frame(); }

// --- pointer -------------------------------------------------------------

void HXWList::OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) scroller_.Press(p.y);
}
void HXWList::OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) {
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(false);
}
void HXWList::OnMouseMove(GLWindow*, const BiInt& p, long) { scroller_.Move(p.y); }
void HXWList::OnTouchDown(GLWindow*, long, const BiInt& p, long) { scroller_.Press(p.y); }
void HXWList::OnTouchUp(GLWindow*, long, const BiInt&, long) {
  if (scroller_.Pressed() || scroller_.Dragging()) scroller_.Release(true);
}
void HXWList::OnTouchMove(GLWindow*, long, const BiInt& p) { scroller_.Move(p.y); }

BiInt HXWList::toList(GLWindow* w, const BiInt& p) {
  const GLRect r = w->GetRect();
  BiInt q(p.x + r.left, p.y + r.top);
  const HXWListElement* le = dynamic_cast<const HXWListElement*>(w);
  if (le && le->GetType() != HXWListElement::kRow && w->GetParent()) {
    const GLRect rr = w->GetParent()->GetRect();  // the element's row
    q = BiInt(q.x + rr.left, q.y + rr.top);
  }
  return q;
}

void HXWList::_mouse_down_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user) {
  auto* l = static_cast<HXWList*>(user);
  l->OnMouseDown(l, b, toList(w, p), f);
}
void HXWList::_mouse_up_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user) {
  auto* l = static_cast<HXWList*>(user);
  l->OnMouseUp(l, b, toList(w, p), f);
}
void HXWList::_mouse_move_static(GLWindow* w, const BiInt& p, long held, void* user) {
  auto* l = static_cast<HXWList*>(user);
  l->OnMouseMove(l, toList(w, p), held);
}
void HXWList::_touch_down_static(GLWindow* w, long id, const BiInt& p, long f, void* user) {
  auto* l = static_cast<HXWList*>(user);
  l->OnTouchDown(l, id, toList(w, p), f);
}
void HXWList::_touch_up_static(GLWindow* w, long id, const BiInt& p, long f, void* user) {
  auto* l = static_cast<HXWList*>(user);
  l->OnTouchUp(l, id, toList(w, p), f);
}
void HXWList::_touch_move_static(GLWindow* w, long id, const BiInt& p, void* user) {
  auto* l = static_cast<HXWList*>(user);
  l->OnTouchMove(l, id, toList(w, p));
}

// --- scroller host ---------------------------------------------------------

void HXWList::ScrollTo(float y) {
  if (camera_) {
    camera_->Position(0.0f, y, GLCamera::kDistance);
    camera_->LookAt(0.0f, y, 0.0f);
  }
  if (scroll_) scroll_->SetValue(scroller_.ScrolledPixels(y));
}

bool HXWList::ScrollCaptureBusy() {
  GLWindow* c = GLWindow::GetCaptureEventsWindow();
  return c != nullptr && c != this;
}

void HXWList::ScrollCapture(bool take) { SetCaptureEvents(take); }

void HXWList::ScrollDragStarted() {
  for (HXWElement* r : rows_) r->CancelClick();
}

void HXWList::ScrollRest() {
  if (scroll_) scroll_->FadeOut();
}
