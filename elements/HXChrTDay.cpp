/*
 * Draws one selectable tab whose background follows its pressed and selected state. State changes
 * only record a colour and mark it stale; the next OnDraw rebuilds the rectangle before drawing
 * it. Selecting one tab does not clear another, so the owner does that with SetSelected(false).
 */
#include "elements/HXChrTDay.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"

namespace {
const VRGBA kNormal{70, 70, 70, 255};
const VRGBA kPressed{129, 173, 203, 255};
const VRGBA kSelected{92, 179, 240, 255};
}  // namespace

HXChrTDay::HXChrTDay(int width, int height, int left, int top, GLWindow* parent) : colour_(kNormal) {
  SetCanFocus(false);
  Create(width, height, parent);
  SetPositionLT(left, top);
}

void HXChrTDay::SetLabel(const std::wstring& label) {
  label_ = label;
}

std::wstring HXChrTDay::GetLabel() const {
  return label_;
}

void HXChrTDay::setColour(const VRGBA& c) {
  colour_ = c;
  colourDirty_ = true;
}

void HXChrTDay::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  setColour(selected ? kSelected : kNormal);
}

bool HXChrTDay::GetSelected() const {
  return selected_;
}

void HXChrTDay::OnCreate(GLWindow*, GLCamera*) {
  fontLoaded_ = text_.Load(std::string(vglobe::gdata) + HXDEF::hxfont, HXDEF::hxwtitle_height);
  text_.SetColor(255, 255, 255, 255);
}

void HXChrTDay::OnDraw(GLWindow*, GLCamera*, long) {
  if (colourDirty_) {
    // Inset by a pixel on every side, so neighbouring tabs stay apart.
    const BiInt s = GetSize();
    if (s.x > 2 && s.y > 2) {
      // One pixel in scene units: a 100 by 50 tab with a = 2 gives 0.04 both ways.
      const float a = GetAspect(), px = 2.0f * a / s.x, py = 2.0f / s.y;
      hxquad::ColorRect(back_, colour_, -a + px, -1.0f + py, a - px, 1.0f - py);
    }
    colourDirty_ = false;
  }
  back_.Draw();
  if (fontLoaded_ && !label_.empty()) {
    text_.Translate(0.0f, 0.115f, 0.0f);
    text_.Draw(label_.c_str());
  }
}

void HXChrTDay::OnPressChanged(bool pressed) {
  // A selected tab keeps its colour while pressed and released.
  if (!selected_) setColour(pressed ? kPressed : kNormal);
}

void HXChrTDay::OnActivate() {
  // Clicking the selected tab again changes nothing, so a click never deselects.
  if (selected_) return;
  selected_ = true;
  setColour(kSelected);
}
