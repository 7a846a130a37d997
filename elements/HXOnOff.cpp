/*
 * Keeps a shown on/off value in step with a bound byte and draws one of two pictures for it.
 * Binding takes the current value and subscribes; later changes reach OnDataChange, which reads
 * the byte again under the data lock. send() only writes to the binding and does not itself call
 * setValue().
 */
#include "elements/HXOnOff.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

HXOnOff::HXOnOff(int onPart, int offPart) : HXWListElement(kControl), onPart_(onPart), offPart_(offPart) {
  SetCanFocus(false);
}

HXOnOff::~HXOnOff() {
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

void HXOnOff::bindRecord(HXELEMENTDATA* element) {
  if (element && element->data && element->data_count > 0) bind(element->data[0]);
  // The flag is the block's first byte, and is read only once a binding exists.
  if (data_ && element->param && element->param_size >= 1) reverse_ = element->param[0] != 0;
}

void HXOnOff::bind(HXData* data) {
  data_ = data;
  if (!data_) return;
  HXData::LockData();
  setValue(data_->GetByte() != 0);
  HXData::UnlockData();
  data_->SetServerChangeEvent(_on_data_static, this);
}

void HXOnOff::send(bool v) {
  if (data_) data_->SetDataUser(static_cast<unsigned char>(v ? 1 : 0));
}

void HXOnOff::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  setValue(data_ && data_->GetByte() != 0);
  HXData::UnlockData();
}

void HXOnOff::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXOnOff*>(user)->OnDataChange(data, size, type, sid);
}

namespace {
int partWidth(int part) {
  const uint32_t* r = HXFuncGfx::gGfxData[part];
  return static_cast<int>(r[2] - r[0]);
}
}  // namespace

int HXOnOff::PictureWidth() const {
  if (HXFuncGfx::gFuncGfx.GetTexture() == 0) return 0;
  return std::max(partWidth(onPart_), partWidth(offPart_));
}

int HXOnOff::RowWidth(int onPart, int offPart) {
  int w = HXDEF::hxswitch_width;
  // Part widths of 60 and 50 with hxfunc_right 6 ask for 72 pixels; a larger hxswitch_width wins.
  if (HXFuncObj::Init()) w = std::max(w, std::max(partWidth(onPart), partWidth(offPart)) + 2 * HXDEF::hxfunc_right);
  return w;
}

void HXOnOff::OnCreate(GLWindow*, GLCamera*) {
  if (!(placedByRow_ ? HXFuncObj::Init(this) : HXFuncObj::Init())) return;  // no pictures
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  const uint32_t* off = HXFuncGfx::gGfxData[offPart_];
  // Half the picture's width in scene units: 60 pixels in a 120-pixel window with a = 2 give 1.
  const float w = static_cast<float>(off[2] - off[0]) * a / static_cast<float>(s.x);
  const float h = static_cast<float>(off[3] - off[1]) / static_cast<float>(s.y);
  // In a row this puts the right edge, c + w, hxfunc_right pixels inside the window's edge.
  const float c = placedByRow_ ? a - w - 2.0f * HXDEF::hxfunc_right * a / static_cast<float>(s.x) : 0.0f;
  hxquad::Rect(off_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[offPart_]));
  // Uses the off picture's size too, so both states cover the same rectangle.
  hxquad::Rect(on_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[onPart_]));
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();
  for (GLTex* q : {&on_, &off_}) {
    q->AssignTexture(tex);
    q->SetDrawMode(hxquad::kReplace);  // tints never change the pictures
  }
}

void HXOnOff::OnDraw(GLWindow*, GLCamera*, long) {
  if (Shown())
    on_.Draw();
  else
    off_.Draw();
}
