#include "ui/HXWElement.h"

#include <algorithm>
#include <cmath>

#include "model/HXDEF.h"
#include "model/HXData.h"
#include "model/vglobe.h"
#include "ui/HXElementFactory.h"
#include "ui/HXQuad.h"
#include "ui/HXStaleMark.h"
#include "ui/HXWGraphOpen.h"
#include "ui/HXWinBase.h"

HXWElement::HXWElement(HXLISTELEMENT* le, int w, int h, int x, int y, bool secondRow, CreatedEvent created,
                       void* createdUser, GLWindow* parent)
    : HXWListElement(kRow), le_(le), created_(created), createdUser_(createdUser) {
  SetCanFocus(false);
  if (w > 0 && h > 0) {
    const float a = static_cast<float>(w) / static_cast<float>(h);
    hxquad::Rect(back_, -a, -1.0f, a, 1.0f, hxquad::Tex(HXWinBase::SkinTex(secondRow ? hxwin::kRow2 : hxwin::kRow1)));
    // One pixel wide, at the row's left edge: 2a / w is a single pixel in scene units.
    hxquad::ColorRect(pendingBar_, VRGBA{255, 200, 0, 255}, -a, -1.0f, -a + 2.0f * a / static_cast<float>(w), 1.0f);
    const uint32_t* pos = HXWinBase::gWGfxData + hxwin::kOffExpandPos;
    const float ew = static_cast<float>(hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kExpand));
    const float eh = static_cast<float>(hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kExpand));
    // The skin stores the arrow's place in pixels from the row's top-left corner; x grows from -a,
    // y falls from 1.
    const float x0 = -a + static_cast<float>(pos[0]) * 2.0f * a / static_cast<float>(w);
    const float y1 = 1.0f - static_cast<float>(pos[1]) * 2.0f / static_cast<float>(h) - 0.05f;
    hxquad::Rect(arrow_, x0, y1 - eh * 2.0f / static_cast<float>(h), x0 + ew * 2.0f * a / static_cast<float>(w), y1,
                 hxquad::Tex(HXWinBase::SkinTex(hxwin::kExpand)));
  }
  for (GLTex* q : {&back_, &arrow_}) {
    if (HXWinBase::gWGfx.GetTexture() != 0) q->AssignTexture(HXWinBase::gWGfx.GetTexture());
    q->SetDrawMode(hxquad::kReplace);
  }
  // The fonts draw the euro sign at 0x80.
  if (le_) {
    for (const wchar_t* c = le_->name; *c; ++c) title_.push_back(*c == 0x20AC ? wchar_t(0x80) : *c);
  }
  // Rendered once into its own target and composed from there: scrolling
  // the list moves the quad, and a change inside the row renders this row
  // alone (GLWindow::SetCached).
  SetCached(true);
  // Comes after the meshes and the title, because OnCreate lays out title_ and drawing uses the
  // quads.
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXWElement::SetOnChangeClick(ChangeClick fn, void* user) {
  change_ = fn;
  changeUser_ = user;
}

void HXWElement::CancelClick() {
  HXWListElement::CancelClick();
  // The control holds its own press, so it has to be cancelled along with the row's.
  if (control_) control_->CancelClick();
}

bool HXWElement::Pending() const {
  if (!le_ || !le_->element.data) return false;
  HXData::LockData();
  bool pending = false;
  // Ends through its condition instead of returning, so the data lock is released on every path.
  // Null entries are skipped, and one pending entry is enough.
  for (int i = 0; i < le_->element.data_count && !pending; ++i)
    if (le_->element.data[i] && le_->element.data[i]->IsPending()) pending = true;
  HXData::UnlockData();
  return pending;
}

void HXWElement::OnCreate(GLWindow*, GLCamera*) {
  fontLoaded_ = text_.Load((std::string(vglobe::gdata) + HXDEF::hxfont).c_str(), HXDEF::hxwtitle_height);
  if (le_) {
    const int kind = le_->element.type;
    if (kind == HXET_RGB || kind == HXET_CHRTHERMO || kind == HXET_CAMERA) titleShown_ = false;
    if (HXElementMaker make = hx_element_maker(kind)) control_ = make(this, &le_->element);
  }
  layoutTitle();
  if (control_) {
    // Made last, so it lies over the control: its value dimmed while stale.
    const BiInt s = GetSize(), cs = control_->GetSize();
    const int x = std::max(0, s.x - HXDEF::hxwfunc_right - cs.x);
    new HXStaleMark(&le_->element, s.x - x, s.y, x, 0, this);
  }
  {
    vMutexLocker lock(forwardLock_);
    if (control_) forwardTo(control_);
  }
  if (created_) created_(createdUser_);
}

// The title starts right of the arrow's place and ends a gap before the
// control (which sits at the row's right edge); a title too long for that room
// is cut and ends in "..." (the fonts have no ellipsis glyph).
void HXWElement::layoutTitle() {
  shown_ = title_;
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0 || !fontLoaded_) return;
  const float W = static_cast<float>(s.x), H = static_cast<float>(s.y), a = W / H;
  const uint32_t* ex = HXWinBase::SkinRect(hxwin::kExpand);
  const float px = static_cast<float>(HXWinBase::gWGfxData[hxwin::kOffExpandPos]);
  const float left = 1.5f * (static_cast<float>(ex[2]) - static_cast<float>(ex[0]) + px);
  const int gap = HXDEF::hxwtitle_height / 2;
  int right = s.x - gap;
  if (control_) {
    // Controls place themselves at the row's right edge when they are built.
    const BiInt cs = control_->GetSize();
    right = std::min(right, s.x - HXDEF::hxwfunc_right - cs.x - gap);
  }
  const int room = std::max(0, right - static_cast<int>(std::ceil(left)));
  shown_ = text_.Fit(shown_, std::max(room, 1));
  const float sw = static_cast<float>(text_.GetStringSize(shown_.c_str()));
  titleX_ = -a + (2.0f * left + sw) * a / W;
  titleY_ = 0.0f;
  shadowX_ = titleX_;
  shadowY_ = 2.0f / H;
  titleRight_ = static_cast<int>(std::ceil(left + sw));
}

// An empty slot is skipped, so it does not replace a handler the control may already have with
// null.
void HXWElement::forwardTo(GLWindow* w) {
  if (down_.fn) w->SetPointerDownEvent(down_.fn, down_.user);
  if (up_.fn) w->SetPointerUpEvent(up_.fn, up_.user);
  if (move_.fn) w->SetPointerMoveEvent(move_.fn, move_.user);
}

void HXWElement::OnDraw(GLWindow*, GLCamera*, long) {
  if (titleShown_) {
    back_.Draw();
    if (le_ && le_->window) arrow_.Draw();
    if (fontLoaded_ && !shown_.empty()) {
      // The black copy goes first, so the white title covers it except for the offset edge.
      text_.SetColor(0, 0, 0, 255);
      text_.Translate(shadowX_, shadowY_, 0.0f);
      text_.Draw(shown_.c_str());
      text_.SetColor(255, 255, 255, 255);
      text_.Translate(titleX_, titleY_, 0.0f);
      text_.Draw(shown_.c_str());
    }
  }
  // Outside the title test, so rows that hide their title still show pending data.
  if (Pending()) pendingBar_.Draw();
}

bool HXWElement::KeyFocusable() {
  if (!le_) return false;
  if (le_->window) return true;
  auto* own = dynamic_cast<HXKeyControl*>(control_);
  return !(own && own->KeyFocusable()) && hxgraph::HasHistory(le_);
}

void HXWElement::click() {
  // Needs a press that armed the row, a window to open and a callback; a row without a window
  // ignores the click.
  if (armed_ && le_ && le_->window && change_) change_(le_->window, changeUser_);
}

void HXWElement::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) armed_ = true;
}
void HXWElement::OnPointerClick(GLWindow*, const GLPointerEvent&) {
  click();
}

// Each setter gives the handler to the row, its slot and an existing control under one lock, the
// same one OnCreate holds while forwarding, so the slots cannot change halfway through that step.
#define HX_ROW_SETTER(Name, SlotName)                  \
  void HXWElement::Name(PointerEvent fn, void* user) { \
    vMutexLocker lock(forwardLock_);                   \
    HXWListElement::Name(fn, user);                    \
    SlotName = {fn, user};                             \
    if (control_) control_->Name(fn, user);            \
  }
HX_ROW_SETTER(SetPointerDownEvent, down_)
HX_ROW_SETTER(SetPointerUpEvent, up_)
HX_ROW_SETTER(SetPointerMoveEvent, move_)
#undef HX_ROW_SETTER
