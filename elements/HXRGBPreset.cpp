/*
 * Keeps one packed colour word that the server, the owner and a long press can all replace, and
 * that drawing and clicking only read. The constructor seeds it from the parameter and then
 * subscribes to changes. A primary press stores the clock, and the click compares it with the time
 * of release to choose between selecting and saving.
 */
#include "elements/HXRGBPreset.h"

#include <cstring>

#include "elements/HXRGBColor.h"
#include "ui/HXClock.h"
#include "ui/HXQuad.h"

HXRGBPreset::HXRGBPreset(int width, int height, int left, int top, GLTex* select, GLTex* shadow, GLTex* preset,
                         GLTex* candy, GLTex* voidPicture, int index, HXData* data, GLWindow* parent)
    : data_(data && data->HasSid() ? data : nullptr),
      selectPic_(select),
      shadowPic_(shadow),
      presetPic_(preset),
      candyPic_(candy),
      voidPic_(voidPicture),
      complete_(select && shadow && preset && candy && voidPicture),
      index_(index) {
  SetCanFocus(false);
  if (data_) {
    // The lock spans both the size check and the copy, so the four bytes come from one state of
    // the parameter.
    HXData::LockData();
    if (data_->GetDataSize() >= 4) {
      uint32_t w;
      std::memcpy(&w, data_->GetData(), 4);
      colour_ = w;
    }
    HXData::UnlockData();
    data_->SetServerChangeEvent(_on_data_static, this);
  }
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXRGBPreset::~HXRGBPreset() {
  // Unsubscribing keeps a later server change from calling into a destroyed object.
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

VRGBA HXRGBPreset::GetColor() const {
  return hx_unpack(colour_.load());
}

bool HXRGBPreset::KeyFocusable() {
  return data_ != nullptr || GetColor().a != 0;
}

void HXRGBPreset::SetColorPreset(const VRGBA* c) {
  if (c) colour_ = hx_pack(*c);
}

void HXRGBPreset::OnCreate(GLWindow*, GLCamera*) {
  if (!complete_) return;
  hxquad::Tex t;
  if (hxquad::TexOf(*presetPic_, t)) {
    const float a = GetAspect();
    hxquad::Rect(swatch_, -a, -1.0f, a, 1.0f, t);
    swatch_.AssignTexture(presetPic_->GetTexture());
  }
}

void HXRGBPreset::OnDraw(GLWindow*, GLCamera*, long) {
  if (!complete_) return;
  if (pressed_) selectPic_->Draw();
  // Read once, so the alpha test and the tint agree even if a server colour arrives during the
  // draw.
  const VRGBA c = GetColor();
  if (c.a != 0) {
    shadowPic_->Draw();
    swatch_.SetColor(&c);
    swatch_.Draw();
    candyPic_->Draw();
  } else {
    voidPic_->Draw();
  }
}

void HXRGBPreset::press() {
  pressed_ = true;
  pressTime_ = hxclock::Now();
}

void HXRGBPreset::click(bool touch) {
  // Unsigned subtraction survives a wrap of the clock: pressed at 0xFFFFFF00 and released at
  // 0x00000100 gives 512. Exactly 1000 still selects.
  const uint32_t elapsed = hxclock::Now() - pressTime_;
  if (elapsed <= kLongPressMs) {
    const VRGBA c = GetColor();
    const bool filled = touch ? hx_pack(c) != 0 : c.a != 0;
    if (filled && select_) select_(this, c, selectUser_);
    return;
  }
  // Starts as the preset's own colour, which is stored again if no save handler is set. A handler
  // that leaves alpha 0 cancels the save.
  VRGBA c = GetColor();
  if (save_) save_(this, &c, saveUser_);
  if (c.a == 0) return;
  colour_ = hx_pack(c);
  const unsigned char bytes[4] = {c.r, c.g, c.b, c.a};
  if (data_) data_->SetDataUser(bytes, 4, false);
}

void HXRGBPreset::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) press();
}
void HXRGBPreset::OnPointerUp(GLWindow*, const GLPointerEvent&) {
  pressed_ = false;
}
void HXRGBPreset::OnPointerClick(GLWindow*, const GLPointerEvent& e) {
  // Only a press the preset timed can be a click: another button's release
  // would otherwise measure from an old press and store over a shared preset.
  if (!e.IsPrimary()) return;
  click(e.IsTouch());
}

void HXRGBPreset::OnDataChange(const void* data, long size) {
  // A short or missing payload leaves the last colour in place.
  if (!data || size < 4) return;
  uint32_t w;
  std::memcpy(&w, data, 4);
  colour_ = w;
}

void HXRGBPreset::_on_data_static(const void* data, long size, HXELEMENTTYPE, int, void* user) {
  static_cast<HXRGBPreset*>(user)->OnDataChange(data, size);
}
