#include "elements/HXLabelInfo.h"

#include "app/model/HXDEF.h"
#include "app/model/vglobe.h"
#include "elements/HXInfoText.h"
#include "elements/HXParamBlock.h"

HXLabelInfo::HXLabelInfo(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  if (element && element->data && element->data_count > 0) data_ = element->data[0];
  if (data_) {
    HXData::LockData();
    state_ = data_->GetByte() != 0;
    HXData::UnlockData();
    data_->SetServerChangeEvent(_on_data_static, this);
    if (element->param) {
      hasParam_ = true;
      hxparam::Color(element->param, element->param_size, 0, color0_);
      hxparam::Color(element->param, element->param_size, 4, color1_);
      // text1 follows text0's zero; both searches stop at the block's end.
      long next = 0;
      text0_ = hxparam::Text(element->param, element->param_size, 8, &next);
      text1_ = hxparam::Text(element->param, element->param_size, next);
    }
  }
  Create(HXDEF::hxlabel_width, HXDEF::hxlabel_height, parent);
}

HXLabelInfo::~HXLabelInfo() {
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXLabelInfo::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  state_ = data_ && data_->GetByte() != 0;
  HXData::UnlockData();
}

void HXLabelInfo::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXLabelInfo*>(user)->OnDataChange(data, size, type, sid);
}

void HXLabelInfo::OnCreate(GLWindow*, GLCamera*) {
  HXFuncObj::Init(this);
  const std::string font = std::string(vglobe::gdata) + HXDEF::hxfont;
  fontLoaded_ = render0_.Load(font, HXDEF::hxwtitle_height) && render1_.Load(font, HXDEF::hxwtitle_height);
  if (!fontLoaded_) return;
  render0_.SetColor(&color0_);
  render1_.SetColor(&color1_);
  font0_ = hxparam::FontCodes(text0_);
  font1_ = hxparam::FontCodes(text1_);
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
