/*
 * Sizes, animates and closes the pop-up around a combo box's list. The constructor fixes the final
 * height and the side to open on, OnCreate builds the list and starts the opening, and OnDraw then
 * sets the window's height frame by frame. A choice or a cancel comes back from the list through
 * _on_list_close, which reports to the box's handler and starts the closing animation; the end
 * event of that animation destroys the window.
 */
#include "elements/HXComboWin.h"

#include "elements/HXComboBox.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "elements/HXComboScroll.h"
#include "gl/GLEnv.h"
#include "ui/HXClock.h"
#include "ui/HXQuad.h"

namespace {
int stageHeight() {
  const int h = static_cast<int>(GLEnv::MainSize().height);
  return h > 0 ? h : HXDEF::hxstage_height;
}
}  // namespace

int HXComboWin::RowHeight(int font_size) {
  // A wall panel's items are at least its least touch target tall.
  return std::max(static_cast<int>(static_cast<float>(font_size) * 1.3f), HXDEF::hxtouch_min);
}

// Whole rows only: all the items if they fit, otherwise the rows that fit in half the stage plus
// one more. With rows of 30 and a stage of 800, 5 items give 150, and 20 items give 13 * 30 + 30 =
// 420.
int HXComboWin::VisibleHeight(int font_size, int count, int stage_height) {
  const int r = RowHeight(font_size);
  if (r <= 0 || count <= 0) return 0;
  return std::min(r * count, (stage_height / 2 / r) * r + r);
}

HXComboWin::HXComboWin(GLWindow* combo, const std::vector<std::wstring>& items, const std::string& font_path,
                       int font_size, CloseEvent close, void* user)
    : combo_(combo), items_(items), font_(font_path), fontSize_(font_size), close_(close), user_(user) {
  SetCanFocus(false);
  const int S = stageHeight();
  full_ = VisibleHeight(font_size, static_cast<int>(items.size()), S) + 2;
  const GLRect r = combo->GetScreenRect();
  width_ = r.right - r.left;
  left_ = r.left;
  // Opens upward when the full height would reach the stage's bottom: with a stage of 800 and a
  // height of 152, a box ending at 600 opens down (752), one ending at 700 opens up (852).
  down_ = full_ + r.bottom < S;
  anchor_ = down_ ? r.bottom : r.top;
  opening_.SetPoints(1.0f, static_cast<float>(full_));
  opening_.SetSlope(0.0f, 0.75f, 0.0f, 0.75f);
  opening_.SetDuration(static_cast<unsigned>(static_cast<float>(HXDEF::hxanim_time) * 0.125f));
  closingAnim_.SetSlope(0.75f, 0.0f, 0.75f, 0.0f);
  closingAnim_.SetDuration(static_cast<unsigned>(HXDEF::hxanim_time / 12));
  closingAnim_.SetEndEvent(&_on_closed, this);
  Create(width_, 1, nullptr);
  place(1);
}

bool HXComboWin::comboAlive() const {
  return GLWindow::WinExist(combo_);
}

void HXComboWin::place(int h) {
  // Opening upward, the bottom edge stays at the anchor, so the top moves with the height. While
  // more than eight pixels short of full height, the window sits two pixels lower, over the box's
  // edge.
  top_ = down_ ? anchor_ : anchor_ - h + (h < full_ - 8 ? 2 : 0);
  SetPositionLT(left_, top_);
}

void HXComboWin::OnCreate(GLWindow*, GLCamera*) {
  list_ = new HXComboScroll(width_ - 2, full_ - 2, items_, font_, fontSize_, this, &_on_list_close, this);
  list_->SetPositionLT(1, 1);
  opening_.Start(hxclock::Now());
  shape();
}

void HXComboWin::OnResize(GLWindow*, GLCamera*) {
  shape();
}

void HXComboWin::shape() {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  // Opaque: the rows under the open list never show through its items.
  hxquad::ColorRect(back_, VRGBA{10, 12, 16, 255}, -a, -1.0f, a, 1.0f);
  // Left side, far edge, right side: open towards the combo box, half a pixel in.
  const float hx = a / static_cast<float>(s.x), hy = 1.0f / static_cast<float>(s.y);
  const float l = -a + hx, r = a - hx;
  const float near = down_ ? 1.0f : -1.0f, far = down_ ? -1.0f + hy : 1.0f - hy;
  const float pts[] = {l, near, l, far, l, far, r, far, r, far, r, near};
  hxquad::ColorLines(border_, VRGBA{95, 95, 95, 255}, pts, 6);
}

void HXComboWin::OnDraw(GLWindow*, GLCamera*, long) {
  // Display pass: the window lock is held.
  if (!comboAlive()) {
    if (GetPendingState() != kDestroyPending) Destroy();
    return;
  }
  if (opening_.Playing()) {
    const float p = opening_.GetPoint(hxclock::Now());
    // GetPoint can end the animation, so Playing is asked again; the last frame then takes exactly
    // the full height.
    const int h = opening_.Playing() ? std::max(1, static_cast<int>(p)) : full_;
    SetSize(width_, h);
    place(h);
    if (list_) {
      // Opening downward, the list's lower end shows first, so the rows seem to slide out of the
      // box.
      list_->ScrollTo(down_ ? full_ - h : 0);
      if (!opening_.Playing()) list_->ScrollRest();  // open: the indicator fades
    }
  } else if (closingAnim_.Playing()) {
    const float p = closingAnim_.GetPoint(hxclock::Now());
    if (closingAnim_.Playing()) {
      const int h = std::max(1, static_cast<int>(p));
      SetSize(width_, h);
      place(h);
    }
  }
  back_.Draw();
  border_.Draw();
}

void HXComboWin::Close() {
  if (closing_) return;
  closing_ = true;
  opening_.Stop();
  if (list_) list_->Detach();
  // Starts from the present height, so a pop-up closed while half open shrinks from there.
  closingAnim_.SetPoints(static_cast<float>(GetSize().y), 1.0f);
  closingAnim_.Start(hxclock::Now());
}

void HXComboWin::_on_list_close(int index, void* user) {
  auto* self = static_cast<HXComboWin*>(user);
  // One lock spans the check and the call, so the box cannot go away between them.
  GLWindow::LockWinMng();
  if (self->comboAlive()) {
    if (self->close_) self->close_(index, self->user_);
  }
  self->Close();  // the box's handler usually did this already
  GLWindow::UnlockWinMng();
}

void HXComboWin::_on_closed(vAnimation*, float, void* user) {
  static_cast<HXComboWin*>(user)->Destroy();
}

bool HXComboWin::KeyEscape() {
  if (list_ && !closing_) list_->KeyCancel();
  return true;
}

bool HXComboWin::KeyOwn(unsigned long code, bool down, bool, long) {
  if (!list_ || closing_) return true;  // the pop-up holds every key while it shows
  if (!down) return true;
  switch (code) {
    case vKEY::vK_UP:
    case vKEY::vK_DOWN: {
      // With nothing highlighted, the keys start from the box's chosen row, or from -1 if the box
      // has gone.
      auto* box = comboAlive() ? dynamic_cast<HXComboBox*>(combo_) : nullptr;
      list_->KeyMove(code == vKEY::vK_DOWN ? 1 : -1, box ? box->SelectedItem() : -1);
      break;
    }
    case vKEY::vK_RETURN:
    case vKEY::vK_SPACE:
      list_->KeyChoose();
      break;
    default:
      break;
  }
  return true;
}
