#include "elements/HXGfxInfo.h"

#include "app/model/HXDEF.h"
#include "elements/HXParamBlock.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

HXGfxInfo::HXGfxInfo(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  if (element && element->data && element->data_count > 0) data_ = element->data[0];
  if (data_) {
    HXData::LockData();
    state_ = data_->GetByte() != 0;
    HXData::UnlockData();
    data_->SetServerChangeEvent(_on_data_static, this);
    // A block too short for a colour leaves that picture in its own colours.
    hxparam::Color(element->param, element->param_size, 0, color0_);
    hxparam::Color(element->param, element->param_size, 4, color1_);
  }
  Create(HXDEF::hxswitch_width, HXDEF::hxswitch_height, parent);
}

HXGfxInfo::~HXGfxInfo() {
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXGfxInfo::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  state_ = data_ && data_->GetByte() != 0;
  HXData::UnlockData();
}

void HXGfxInfo::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXGfxInfo*>(user)->OnDataChange(data, size, type, sid);
}

void HXGfxInfo::OnCreate(GLWindow*, GLCamera*) {
  if (!HXFuncObj::Init(this)) return;
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  const uint32_t* off = HXFuncGfx::gGfxData[HXFuncGfx::kGfxInfoOff];
  const float w = static_cast<float>(off[2] - off[0]) * a / static_cast<float>(s.x);
  const float h = static_cast<float>(off[3] - off[1]) / static_cast<float>(s.y);
  const float c = a - w - 2.0f * HXDEF::hxfunc_right * a / static_cast<float>(s.x);
  hxquad::Rect(off_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kGfxInfoOff]));
  hxquad::Rect(on_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kGfxInfoOn]));
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();
  off_.AssignTexture(tex);
  on_.AssignTexture(tex);
  // The default (modulating) mode, so the tints show.
  off_.SetColor(&color0_);
  on_.SetColor(&color1_);
}

void HXGfxInfo::OnDraw(GLWindow*, GLCamera*, long) {
  if (GetState())
    on_.Draw();
  else
    off_.Draw();
}
