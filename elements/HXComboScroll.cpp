#include "elements/HXComboScroll.h"

#include "base/VRedraw.h"

#include <algorithm>

#include "elements/HXComboWin.h"
#include "elements/HXParamBlock.h"
#include "gl/GLCamera.h"
#include "ui/HXQuad.h"
#include "ui/HXScrollMath.h"
#include "ui/HXWScroll.h"
#include "ui/HXWinBase.h"

namespace {
HXScroller::Options listOptions() {
  HXScroller::Options o;
  o.checkCapture = false;  // the list holds the pointer itself
  o.touchFactor = 16;      // a sweep goes as far for touch as for the mouse
  o.mouseFactor = 16;
  return o;
}
}  // namespace

HXComboScroll::HXComboScroll(int width, int visible_height, const std::vector<std::wstring>& items,
                             const std::string& font_path, int font_size, GLWindow* parent, CloseEvent close,
                             void* user)
    : font_(font_path),
      fontSize_(font_size),
      row_(HXComboWin::RowHeight(font_size)),
      scroller_(listOptions()),
      close_(close),
      user_(user) {
  SetCanFocus(false);
  for (const std::wstring& t : items) items_.push_back(hxparam::FontCodes(t));
  // The host is set before the window is created, so it is in place when OnCreate gives the
  // scroller its geometry.
  scroller_.SetHost(this);
  Create(width, visible_height, parent);
}

void HXComboScroll::OnCreate(GLWindow*, GLCamera* cam) {
  camera_ = cam;
  const BiInt s = GetSize();
  const int extent = row_ * static_cast<int>(items_.size());
  scroller_.SetGeometry(s.y, extent);
  scroller_.SetWheelStep(row_ / 3 > 0 ? row_ / 3 : 1);
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  const float W = static_cast<float>(s.x);
  for (size_t i = 0; i < items_.size(); ++i) {
    auto t = std::make_unique<GLText>();
    t->Load(font_, static_cast<unsigned>(fontSize_));
    t->SetColor(255, 255, 255, 255);
    // Left edge 6 pixels in; a longer item ends in an ellipsis before the scroll bar.
    items_[i] = t->Fit(items_[i], s.x - 12 - hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kScroll));
    textX_.push_back(-a + (6.0f + static_cast<float>(t->GetStringSize(items_[i].c_str())) / 2.0f) * 2.0f * a / W);
    texts_.push_back(std::move(t));
  }
  // The indicator sits in the pop-up, over the list's right edge: a child of
  // the list would scroll away with its camera.
  GLWindow* holder = GetParent();
  const int sw = hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kScroll);
  if (holder && sw > 0) {
    const GLRect r = GetRect();
    indicator_ = new HXWScroll(sw, s.y, r.right - sw - 1, r.top, holder, hxscroll::Range(extent, s.y));
    const uint32_t c = HXWinBase::gWGfxData[hxwin::kOffScrollColor];
    const VRGBA col{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                    static_cast<uint8_t>(c >> 24)};
    indicator_->SetColor(&col);
  }
  if (!detached_) SetCaptureEvents(true);  // a press anywhere comes here
}

void HXComboScroll::Detach() {
  detached_ = true;
  highlight_ = false;
  pressed_ = false;
  scroller_.StopAnimations();
  if (GetCaptureEvents()) SetCaptureEvents(false);
}

// --- scrolling -------------------------------------------------------------------

void HXComboScroll::ScrollTo(int pixels) {
  if (!camera_) return;  // before creation the scroller has no geometry yet
  // The camera's y falls as the list scrolls up, hence the minus: at 0.01 units per pixel, 50
  // pixels put it at -0.5.
  scroller_.JumpTo(-static_cast<float>(pixels) * scroller_.UnitsPerPixel());
}

void HXComboScroll::ScrollTo(float y) {
  if (camera_) {
    // The camera and the point it looks at move by the same y, so the view shifts without tilting.
    camera_->Position(0.0f, y, GLCamera::kDistance);
    camera_->LookAt(0.0f, y, 0.0f);
  }
  if (indicator_) indicator_->SetValue(scroller_.ScrolledPixels(y));
}

void HXComboScroll::ScrollRest() {
  if (indicator_) indicator_->FadeOut();
}

// --- drawing ---------------------------------------------------------------------

void HXComboScroll::OnDraw(GLWindow*, GLCamera*, long) {
  scroller_.Frame();
  const BiInt s = GetSize();
  if (s.y <= 0) return;
  const float a = GetAspect();
  const float u = 2.0f / static_cast<float>(s.y);
  if (highlight_ && highlightRow_ >= 0) {
    // Rows count down from the top edge at 1.0, whatever the scroll position. With a height of 200
    // and rows of 20 pixels, u is 0.01 and row 3 runs from 0.4 down to 0.2; its text is centred at
    // 0.3.
    const float top = 1.0f - static_cast<float>(highlightRow_ * row_) * u;
    hxquad::ColorRect(bar_, VRGBA{80, 100, 120, 255}, -a, top - static_cast<float>(row_) * u, a, top);
    bar_.Draw();
  }
  for (size_t i = 0; i < texts_.size(); ++i) {
    // An empty item draws nothing but still takes up its row.
    if (items_[i].empty()) continue;
    texts_[i]->Translate(textX_[i], 1.0f - static_cast<float>(row_) * (static_cast<float>(i) + 0.5f) * u, 0.0f);
    texts_[i]->Draw(items_[i]);
  }
}

// --- pointer ---------------------------------------------------------------------

bool HXComboScroll::inside(const BiInt& p) const {
  // What shows of the list: the pop-up may still be growing.
  const BiInt s = GetSize();
  int h = s.y;
  // The list has its full height from the start and sits 1 pixel below the pop-up's top, so a
  // pop-up 30 pixels high shows list pixels 0 to 28.
  if (const GLWindow* parent = GetParent()) h = std::min(h, parent->GetSize().y - 1);
  return p.x >= 0 && p.x < s.x && p.y >= 0 && p.y < h;
}

void HXComboScroll::press(const BiInt& p) {
  if (detached_) return;
  // Captured presses from elsewhere arrive here as well; they close the pop-up without a choice.
  if (!inside(p)) {
    pressed_ = false;
    choose(-1);
    return;
  }
  scroller_.StopAnimations();
  pressed_ = true;
  // The scroll offset turns the window position into a list position: a press at 35 with 50 pixels
  // scrolled is 85, which is row 4 at 20 pixels a row. Below the last row nothing is highlighted.
  // Animations are stopped first, so the offset no longer moves.
  const int y = p.y + scroller_.ScrolledPixels(scroller_.CameraY());
  highlightRow_ = row_ > 0 ? y / row_ : -1;
  highlight_ = highlightRow_ >= 0 && highlightRow_ < static_cast<int>(items_.size());
  scroller_.Press(p.y);
}

void HXComboScroll::release(const BiInt& p, bool touch) {
  if (detached_ || !pressed_) return;
  pressed_ = false;
  // Read before Release, which ends the gesture.
  const bool dragged = scroller_.Dragging();
  scroller_.Release(touch);
  // A release without a drag over the list chooses the highlighted row. The
  // release decides, not the click: the indicator above the list's right edge
  // would take the click from the list.
  if (!dragged && highlight_ && inside(p)) choose(highlightRow_);
  highlight_ = false;
}

void HXComboScroll::choose(int index) {
  if (close_) close_(index, user_);
}

void HXComboScroll::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) press(e.point);
}
void HXComboScroll::OnPointerUp(GLWindow*, const GLPointerEvent& e) {
  release(e.point, e.IsTouch());
}
void HXComboScroll::OnPointerMove(GLWindow*, const GLPointerEvent& e) {
  if (pressed_ && !detached_) scroller_.Move(e.point.y);
}

void HXComboScroll::OnMouseWheel(GLWindow*, const BiInt&, long, float delta, long mods) {
  if (detached_ || (mods & vKEY::vKM_CONTROL)) return;
  highlight_ = false;  // the row under the pointer moves away
  scroller_.Wheel(delta);
}

void HXComboScroll::KeyMove(int by, int from) {
  const int n = static_cast<int>(items_.size());
  if (detached_ || n == 0) return;
  int at = highlight_ ? highlightRow_ : from;
  // With nothing to start from, Down goes to the first row and Up to the last; otherwise the move
  // stops at the ends. With 5 rows, Down from -1 gives 0, Up from -1 gives 4, and Down from 4
  // stays at 4.
  at = at < 0 ? (by > 0 ? 0 : n - 1) : std::min(std::max(at + by, 0), n - 1);
  highlightRow_ = at;
  highlight_ = true;
  scroller_.Reveal(at * row_, (at + 1) * row_);
  // The highlight has changed even if Reveal had nothing to scroll, so a new frame is needed.
  VRedraw::Mark();
}

void HXComboScroll::KeyChoose() {
  if (detached_) return;
  // Without a highlight the key does nothing and the pop-up stays open.
  if (highlight_) choose(highlightRow_);
}
