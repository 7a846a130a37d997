/*
 * Prepares both texts ahead of time, so that a frame only picks one by the current state. The
 * constructor copies them from the parameter block, OnCreate fits and places them once both fonts
 * have loaded, and OnDraw shows nothing without a block or fonts.
 */
#include "elements/HXLabelInfo.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXInfoText.h"
#include "elements/HXParamBlock.h"

HXLabelInfo::HXLabelInfo(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl), state_(element) {
  SetCanFocus(false);
  // element is dereferenced only after state_ has reported a binding.
  if (state_.Bound() && element->param) {
    hasParam_ = true;
    // text1 follows text0's zero; both searches stop at the block's end.
    long next = 0;
    // The search for text0 starts at offset 8 and sets next, from which text1 is then read.
    text0_ = hxparam::Text(element->param, element->param_size, 8, &next);
    text1_ = hxparam::Text(element->param, element->param_size, next);
  }
  Create(HXDEF::hxlabel_width, HXDEF::hxlabel_height, parent);
}

void HXLabelInfo::OnCreate(GLWindow*, GLCamera*) {
  HXFuncObj::Init(this);
  const std::string font = std::string(vglobe::gdata) + HXDEF::hxfont;
  fontLoaded_ = render0_.Load(font, HXDEF::hxwtitle_height) && render1_.Load(font, HXDEF::hxwtitle_height);
  if (!fontLoaded_) return;
  render0_.SetColor(&state_.Color(false));
  render1_.SetColor(&state_.Color(true));
  font0_ = render0_.Fit(hxparam::FontCodes(text0_), hx_text_room(*this));
  font1_ = render1_.Fit(hxparam::FontCodes(text1_), hx_text_room(*this));
  x0_ = hx_right_text_x(render0_, font0_, *this);
  x1_ = hx_right_text_x(render1_, font1_, *this);
}

void HXLabelInfo::OnDraw(GLWindow*, GLCamera*, long) {
  if (!hasParam_ || !fontLoaded_) return;
  const bool on = GetState();
  const std::wstring& t = on ? font1_ : font0_;
  if (t.empty()) return;
  GLText& r = on ? render1_ : render0_;
  r.Translate(on ? x1_ : x0_, 0.0f, 0.0f);
  r.Draw(t);
}
