#include "elements/HXRGB.h"

#include <algorithm>
#include <cstring>

#include "model/HXDEF.h"
#include "elements/HXRGBPreset.h"
#include "elements/HXRGBSaturation.h"
#include "elements/HXRGBSkin.h"
#include "elements/HXRGBHueStrip.h"
#include "elements/HXSlider.h"
#include "elements/HXSwitch.h"
#include "ui/HXQuad.h"

namespace {
const VRGBA kOff{0, 0, 0, 255};
const VRGBA kWhite{255, 255, 255, 255};
constexpr int kSwitchHeight = 48;

// Copies the four colour bytes unchanged into a float's storage, because the line vertices mix
// packed colours and coordinates in one float array. The result is a bit pattern, not a number to
// calculate with.
float word(const VRGBA& c) {
  const uint8_t b[4] = {c.r, c.g, c.b, c.a};
  float f;
  std::memcpy(&f, b, 4);
  return f;
}
bool readColour(const HXData* d, VRGBA& out) {
  // A value shorter than four bytes leaves out as it was. The caller holds the data lock, because
  // the bytes are read in place.
  if (!d || d->GetDataSize() < 4 || !d->GetData()) return false;
  const unsigned char* b = d->GetData();
  out = VRGBA{b[0], b[1], b[2], b[3]};
  return true;
}
}  // namespace

HXRGB::HXRGB(int width, int height, GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl) {
  SetCanFocus(false);
  if (element && element->data) {
    const int n = element->data_count;
    if (n > 0 && element->data[0] && element->data[0]->HasSid()) data_ = element->data[0];
    // The switch: on an on/off parameter the description names; the lamp's
    // own (white or off) when there is no on/off (sid -1); inert when the
    // on/off names no parameter.
    const HXData* sw = n > 1 ? element->data[1] : nullptr;
    if (sw && sw->HasSid() && sw->GetSid() != -1)
      onoff_ = element->data[1];
    else if (sw && !sw->HasSid() && sw->GetSid() != -1)
      inertSwitch_ = true;
    // Entries 0 and 1 are the colour and the switch, so preset i takes entry i + 2. With five
    // entries, presets 0 to 2 are bound.
    for (int i = 0; i < kPresets && i + 2 < n; ++i) presetData_[i] = element->data[i + 2];
  }
  if (data_) {
    HXData::LockData();
    readColour(data_, colour_);
    HXData::UnlockData();
  }
  hlsa_ = hx_rgba_to_hlsa(colour_);
  Create(width, height, parent);
  SetPositionLT(0, 0);
}

HXRGB::~HXRGB() {
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

VRGBA HXRGB::GetColor() const {
  std::lock_guard<std::mutex> l(lock_);
  return colour_;
}

HXHLSA HXRGB::GetHLSA() const {
  std::lock_guard<std::mutex> l(lock_);
  return hlsa_;
}

// --- building ---------------------------------------------------------------------

void HXRGB::OnCreate(GLWindow*, GLCamera*) {
  hxrgb::Skin& skin = hxrgb::GetSkin();
  const BiInt size = GetSize();
  if (!skin.ok || size.x <= 0 || size.y <= 0) return;  // the element stays empty
  const int W = size.x, H = size.y;
  const int satH = HXDEF::hxrgb_saturation_height, specH = HXDEF::hxrgb_spectrum_height;
  const int lumH = HXDEF::hxrgb_luminosity_height, presH = HXDEF::hxrgb_presetsarea_height;
  const int lw = skin.W(hxrgb::kLuminosityMin), lh = skin.H(hxrgb::kLuminosityMin);
  const int pw = skin.W(hxrgb::kPresetSelect), ph = skin.H(hxrgb::kPresetSelect);
  const unsigned tex = skin.atlas.GetTexture();

  // The preset pictures fill a preset window; the others sit at their size.
  const float pa = static_cast<float>(pw) / static_cast<float>(ph);
  for (int i = 0; i < hxrgb::kPartCount; ++i) {
    GLTex& q = pics_[i];
    const hxquad::Tex t(skin.tex[i]);
    if (i <= hxrgb::kPresetVoid) {
      hxquad::Rect(q, -pa, -1.0f, pa, 1.0f, t);
    } else if (i == hxrgb::kLuminosityMin || i == hxrgb::kLuminosityMax) {
      const int cx = i == hxrgb::kLuminosityMin ? (lw >> 1) + 10 : W - ((lw >> 1) + 10);
      const int cy = (lumH >> 1) + specH + satH + 2;
      hxquad::RectPx(q, W, H, static_cast<float>(cx - lw / 2.0f), static_cast<float>(cy - lh / 2.0f),
                     static_cast<float>(lw), static_cast<float>(lh), t);
    } else {
      hxquad::Rect(q, -1.0f, -1.0f, 1.0f, 1.0f, t);  // the bar builds its own cursor from it
    }
    q.AssignTexture(tex);
    const bool tinted = i == hxrgb::kPresetSelect || i == hxrgb::kPreset;
    if (!tinted) q.SetDrawMode(hxquad::kReplace);
  }

  // Separator lines: a grey line and a black one a pixel below, above and
  // below the preset area.
  {
    const float a = static_cast<float>(W) / H, py = 2.0f / H;
    const int y1 = satH + specH + lumH + 2, y2 = y1 + presH;
    const float grey = word(VRGBA{72, 72, 72, 255}), black = word(VRGBA{0, 0, 0, 255});
    auto ys = [&](int y) { return 1.0f - (static_cast<float>(y) + 0.5f) * py; };
    const float v[24] = {grey, -a, ys(y1), grey, a, ys(y1), black, -a, ys(y1 + 1), black, a, ys(y1 + 1),
                         grey, -a, ys(y2), grey, a, ys(y2), black, -a, ys(y2 + 1), black, a, ys(y2 + 1)};
    lines_.SetVertex(v, 8, hxquad::kLines, hxquad::kC4UB_V2F);
  }

  VRGBA colour;
  HXHLSA x;
  {
    std::lock_guard<std::mutex> l(lock_);
    colour = colour_;
    x = hlsa_;
  }
  const VRGBA saturated = hx_unpack(hx_saturate(colour));
  saturation_ = new HXRGBSaturation(W, satH, 0, 0, &pics_[hxrgb::kSaturationCursor], &saturated, this);
  saturation_->SetSatColor(hx_saturate(colour), x.l);
  saturation_->SetValue(x.s);
  saturation_->SetSaturationEvent(_on_saturation, this);

  // The presets fit the element: in the large layout the preset area is wider
  // than the element, and the right-hand presets would be clipped. A lamp
  // wider than the area (a landscape stage's cell) centres them: spread over
  // its width they would only stand further apart. A wall panel's presets
  // grow to its least touch target where the lamp has the room (over its
  // whole width, two rows in the preset area's height).
  const bool wall = HXDEF::hxtouch_min > 0;
  const int area = wall ? W : std::min(HXDEF::hxrgb_presetsarea_width, W);
  int presetW = pw, presetH = ph;
  if (wall && pw > 0 && ph > 0) {
    const float want = static_cast<float>(HXDEF::hxtouch_min) / static_cast<float>(std::min(pw, ph));
    const float room = std::min(static_cast<float>(area / 6 - 4) / static_cast<float>(pw),
                                static_cast<float>((presH >> 1) - 4) / static_cast<float>(ph));
    const float f = std::max(1.0f, std::min(want, room));
    presetW = static_cast<int>(static_cast<float>(pw) * f);
    presetH = static_cast<int>(static_cast<float>(ph) * f);
  }
  const int g = std::max(0, (area / 6 - 4 - presetW) >> 1);
  const int step = g + presetW;
  const int x0 = std::max(0, (area + g - 6 * step) >> 1) + (W - area) / 2;
  const int m = ((presH >> 1) - presetH) >> 1;
  const int t0 = satH + specH + lumH + m + 4;
  for (int i = 0; i < kPresets; ++i) {
    const int left = x0 + (i % 6) * step, top = i < 6 ? t0 : t0 + m + presetH;
    HXRGBPreset* p = new HXRGBPreset(presetW, presetH, left, top, &pics_[hxrgb::kPresetSelect],
                                     &pics_[hxrgb::kPresetShadow], &pics_[hxrgb::kPreset], &pics_[hxrgb::kPresetCandy],
                                     &pics_[hxrgb::kPresetVoid], i, presetData_[i], this);
    p->SetSavePresetEvent(_on_save_preset, this);
    p->SetSelectEvent(_on_preset, this);
    presets_[i] = p;
  }

  spectrum_ = new HXRGBHueStrip(W, specH, 0, satH + 2, this);
  spectrum_->SetColorEvent(_on_spectrum, this);
  spectrum_->SetColorChangeEvent(_on_color, this);

  const int sliderH = HXDEF::hxslider_height;
  slider_ = new HXSlider(W - 2 * lw - 20, sliderH, lw + 10, ((lumH - sliderH) >> 1) + specH + satH + 2, this);
  slider_->SetChangeValueEvent(_on_luminosity, this);
  slider_->SetValueNoEvent(x.l);

  const int sw = HXDEF::hxswitch_width;
  const int swLeft = (W - sw) >> 1, swTop = presH + specH + satH + lumH + 6;
  if (onoff_) {
    switch_ = new HXSwitch(sw, kSwitchHeight, swLeft, swTop, onoff_, this);
  } else {
    switch_ = new HXSwitch(sw, kSwitchHeight, swLeft, swTop, this);
    if (inertSwitch_)
      switch_->SetEnabled(false);
    else
      switch_->SetSwitchEvent(_on_switch, this);
    switch_->SetValueNoEvent(hx_color_on(colour));
  }
  built_ = true;
  if (data_) data_->SetServerChangeEvent(_on_data_static, this);
}

void HXRGB::OnDraw(GLWindow*, GLCamera*, long) {
  if (!built_) return;
  applyServerColour();
  pics_[hxrgb::kLuminosityMin].Draw();
  pics_[hxrgb::kLuminosityMax].Draw();
  lines_.Draw();
}

void HXRGB::applyServerColour() {
  VRGBA c;
  HXHLSA x;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (!serverChanged_) return;
    // The flag is cleared in the same locked step that copies the colour, so a value arriving
    // later raises it again and is taken on the next draw.
    serverChanged_ = false;
    c = colour_;
    x = hlsa_;
  }
  saturation_->SetSatColor(hx_saturate(c), x.l);
  // A control the user is holding keeps the user's value until it is let go.
  saturation_->SetServerValue(x.s);
  if (!slider_->GetGrabbed()) slider_->SetValueNoEvent(x.l);
  followColour(c);
}

// --- sending ----------------------------------------------------------------------

void HXRGB::followColour(const VRGBA& c) {
  // A switch bound to its own parameter must not follow the colour.
  if (switch_ && !onoff_) switch_->SetValueNoEvent(hx_color_on(c));
}

void HXRGB::send(const VRGBA& c, bool always) {
  {
    std::lock_guard<std::mutex> l(lock_);
    // While OnSwitch is moving the controls, a change event from one of them ends here, so no
    // intermediate colour is sent. Only a call with always set gets through.
    if (busy_ && !always) return;
  }
  // Outside the element's lock: the binding takes the data lock, which the
  // receive thread holds while it waits for ours.
  if (data_) {
    const unsigned char b[4] = {c.r, c.g, c.b, c.a};
    data_->SetDataUser(b, 4, always);  // unchanged bytes are not sent again
  }
  followColour(c);
}

// --- handlers ---------------------------------------------------------------------

void HXRGB::OnSaturation(float v) {
  VRGBA c;
  {
    std::lock_guard<std::mutex> l(lock_);
    // Only the saturation changes and the bytes are computed from hlsa_. Going back from the bytes
    // would lose the hue at saturation 0, where every hue gives the same grey.
    hlsa_.s = v;
    colour_ = c = hx_hlsa_to_bytes(hlsa_);
  }
  send(c, false);
}

void HXRGB::OnLuminosity(float v) {
  VRGBA c;
  {
    std::lock_guard<std::mutex> l(lock_);
    hlsa_.l = v;
    colour_ = c = hx_hlsa_to_bytes(hlsa_);
  }
  // The bar's gradient depends on the lightness, so it is refreshed although the saturation itself
  // stays the same.
  if (saturation_) saturation_->SetSatColor(hx_saturate(c), v);
  send(c, false);
}

void HXRGB::OnSpectrum(const VRGBA& p) {
  // A preview: only the saturation bar's gradient follows the pointer.
  HXHLSA x = hx_rgba_to_hlsa(p);
  // Only the hue comes from the pointer; lightness and saturation come from the controls. Neither
  // colour_ nor hlsa_ is written and nothing is sent.
  x.l = slider_ ? slider_->GetValue() : 0.0f;
  x.s = saturation_ ? saturation_->GetValue() : 0.0f;
  const VRGBA c = hx_hlsa_to_bytes(x);
  float l;
  {
    std::lock_guard<std::mutex> g(lock_);
    l = hlsa_.l;
  }
  if (saturation_) saturation_->SetSatColor(hx_saturate(c), l);
}

void HXRGB::OnColor(const VRGBA& p) {
  VRGBA c;
  {
    std::lock_guard<std::mutex> l(lock_);
    // The strip supplies the hue alone. The picked colour's own lightness and saturation are
    // replaced by what the controls show.
    hlsa_.h = hx_rgba_to_hlsa(p).h;
    if (slider_) hlsa_.l = slider_->GetValue();
    if (saturation_) hlsa_.s = saturation_->GetValue();
    colour_ = c = hx_hlsa_to_bytes(hlsa_);
  }
  if (saturation_) saturation_->SetSatColor(hx_saturate(c), hx_rgba_to_hlsa(c).l);
  send(c, false);
}

void HXRGB::OnPreset(const HXRGBPreset*, const VRGBA& c) {
  HXHLSA x = hx_rgba_to_hlsa(c);
  {
    // The lock is released before the controls are set, because the slider's event leads to
    // OnLuminosity, which takes the same non-recursive mutex.
    std::lock_guard<std::mutex> l(lock_);
    colour_ = c;
    hlsa_ = x;
  }
  if (saturation_) {
    saturation_->SetSatColor(hx_saturate(c), x.l);
    saturation_->SetValue(x.s);
  }
  // The slider's change event recomputes the colour and sends it.
  if (slider_)
    slider_->SetValue(x.l);
  else
    send(c, false);
}

void HXRGB::OnSavePreset(const HXRGBPreset*, VRGBA* out) {
  if (out) *out = GetColor();
}

void HXRGB::OnSwitch(bool on) {
  if (!data_) return;
  const VRGBA c = on ? kWhite : kOff;
  {
    std::lock_guard<std::mutex> l(lock_);
    // Raised in the same locked step as the new colour and held until the final send is done, so
    // events from the controls set below send nothing themselves.
    busy_ = true;
    colour_ = c;
    // White is lightness 1 and off is lightness 0, both with saturation 0; the hue does not matter
    // at either end and is reset to 0.
    hlsa_ = HXHLSA{0.0f, on ? 1.0f : 0.0f, 0.0f, 1.0f};
  }
  if (saturation_) {
    saturation_->SetSatColor(hx_saturate(c), on ? 1.0f : 0.0f);
    saturation_->SetValue(0.0f);
  }
  if (slider_) slider_->SetValueNoEvent(on ? 1.0f : 0.0f);
  // Called without the lock, since send takes it; the always flag also gets it past busy_.
  send(c, true);  // also when the lamp already was off
  std::lock_guard<std::mutex> l(lock_);
  busy_ = false;
}

void HXRGB::OnDataChange(const void* data, long size, HXELEMENTTYPE, int) {
  // Receive thread, data lock held: the value becomes the element's data under
  // its own lock; the children take it on the display thread (OnDraw of this
  // element runs before theirs), so no window is touched from here.
  if (!data || size < 4) return;
  const unsigned char* b = static_cast<const unsigned char*>(data);
  std::lock_guard<std::mutex> l(lock_);
  colour_ = VRGBA{b[0], b[1], b[2], b[3]};
  hlsa_ = hx_rgba_to_hlsa(colour_);
  // Several changes between two draws collapse into one, and only the latest colour reaches the
  // controls.
  serverChanged_ = true;
}

void HXRGB::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  // user is the element registered in OnCreate; the destructor removes the handler, so the pointer
  // is not kept beyond the element's life.
  static_cast<HXRGB*>(user)->OnDataChange(data, size, type, sid);
}

void HXRGB::_on_saturation(float v, void* user) {
  static_cast<HXRGB*>(user)->OnSaturation(v);
}
void HXRGB::_on_luminosity(float v, void* user) {
  static_cast<HXRGB*>(user)->OnLuminosity(v);
}
void HXRGB::_on_spectrum(const VRGBA& p, void* user) {
  static_cast<HXRGB*>(user)->OnSpectrum(p);
}
void HXRGB::_on_color(const VRGBA& p, void* user) {
  static_cast<HXRGB*>(user)->OnColor(p);
}
void HXRGB::_on_preset(HXRGBPreset* preset, const VRGBA& c, void* user) {
  static_cast<HXRGB*>(user)->OnPreset(preset, c);
}
void HXRGB::_on_save_preset(HXRGBPreset* preset, VRGBA* out, void* user) {
  static_cast<HXRGB*>(user)->OnSavePreset(preset, out);
}
void HXRGB::_on_switch(bool on, void* user) {
  static_cast<HXRGB*>(user)->OnSwitch(on);
}
