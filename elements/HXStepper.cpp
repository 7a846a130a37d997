#include "elements/HXStepper.h"

#include "base/VRedraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXBinding.h"
#include "elements/HXTitleRoom.h"
#include "ui/HXClock.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

namespace {
constexpr float kDefaultStep = 0.1f;
bool fahrenheit() {
  return HXDEF::hxtemp_unit.load(std::memory_order_relaxed) != 0;
}
}  // namespace

// Room for a value of three figures ("88.8°C" in the bold font; a sign and
// two figures are narrower) between the keys with a clear gap on both sides.
// The small layout's width holds it; the large layout's keys and font would
// otherwise crowd the text against the keys. Stacked, the value stands over
// the two keys: the wider of the two.
int HXStepper::stepperWidth(bool stacked) {
  if (!HXFuncObj::Init()) return HXDEF::hxthermo_width;
  GLText font;
  if (!font.Load(std::string(vglobe::gdata) + HXDEF::hxfontbold, HXDEF::hxfontbold_height))
    return HXDEF::hxthermo_width;
  const auto w = [](int part) { return static_cast<int>(HXFuncGfx::gGfxData[part][2] - HXFuncGfx::gGfxData[part][0]); };
  const int keys = w(HXFuncGfx::kMinusOff) + w(HXFuncGfx::kPlusOff);
  const int gap = std::max(6, HXDEF::hxfontbold_height / 4);
  const int text = font.GetStringSize(L"88.8\u00b0C");
  if (stacked) return std::max(text, keys + gap) + HXDEF::hxfunc_right;
  return std::max(HXDEF::hxthermo_width, keys + text + 2 * gap + HXDEF::hxfunc_right);
}

// Stacked where the wide layout would take the title's room (elements/HXTitleRoom.h)
// and the row is tall enough for the value over the keys.
bool HXStepper::stackedIn(const GLWindow* row) {
  if (!row || !HXFuncObj::Init()) return false;
  const BiInt r = row->GetSize();
  if (r.x - stepperWidth(false) >= hx_title_room()) return false;
  const auto h = [](int part) { return static_cast<int>(HXFuncGfx::gGfxData[part][3] - HXFuncGfx::gGfxData[part][1]); };
  const int keys = std::max(h(HXFuncGfx::kMinusOff), h(HXFuncGfx::kPlusOff));
  return r.y >= keys + HXDEF::hxfontbold_height + 8;
}

// --- thermostat and tuner -----------------------------------------------------------

float HXThermo::StepOf(const HXELEMENTDATA* element) {
  if (!element || !element->param || element->param_size != 4) return kDefaultStep;
  float s;
  std::memcpy(&s, element->param, 4);
  // A step that is not a finite, non-zero number would make every value NaN or
  // freeze the keys.
  return std::isfinite(s) && s != 0.0f ? s : kDefaultStep;
}

HXThermo::HXThermo(GLWindow* parent, HXELEMENTDATA* element) : HXStepper(parent, element, StepOf(element), true) {}

HXTuner::HXTuner(GLWindow* parent, HXELEMENTDATA* element) : HXStepper(parent, element, kDefaultStep, false) {}

// --- stepper --------------------------------------------------------------------------

HXStepper::HXStepper(GLWindow* parent, HXELEMENTDATA* element, float step, bool withUnit)
    : HXWListElement(kControl),
      withUnit_(withUnit),
      step_(step),
      stacked_(stackedIn(parent)),
      width_(stepperWidth(stacked_)),
      splitX_(width_ / 2) {
  SetCanFocus(false);
  data_ = hx_record_binding(element, 0);
  if (data_) {
    HXData::LockData();
    const float v = data_->GetFloat();
    HXData::UnlockData();
    value_ = committed_ = std::isfinite(v) ? v : 0.0f;
    data_->SetServerChangeEvent(_on_data_static, this);
  }
  {
    std::lock_guard<std::mutex> l(lock_);
    formatLocked();
  }
  // Stacked, the control is as tall as its row: the value and the keys both show.
  Create(width_, stacked_ ? parent->GetSize().y : HXDEF::hxthermo_height, parent);
}

HXStepper::~HXStepper() {
  if (data_) data_->SetServerChangeEvent(nullptr, nullptr);
}

float HXStepper::GetValue() const {
  std::lock_guard<std::mutex> l(lock_);
  return value_;
}
float HXStepper::GetCommittedValue() const {
  std::lock_guard<std::mutex> l(lock_);
  return committed_;
}
int HXStepper::GetKeyState() const {
  std::lock_guard<std::mutex> l(lock_);
  return key_;
}
std::wstring HXStepper::GetText() const {
  std::lock_guard<std::mutex> l(lock_);
  return text_;
}

void HXStepper::formatLocked() {
  const int unit = fahrenheit() ? 1 : 0;
  if (hx_format_value(text_, value_, unit != 0, withUnit_)) textUnit_ = unit;
}

void HXStepper::stepLocked(int key) {
  const float v = key == kMinus ? value_ - step_ : value_ + step_;
  if (!std::isfinite(v)) return;
  value_ = v;
  formatLocked();
}

// --- gestures ---------------------------------------------------------------------

void HXStepper::press(int x) {
  armed_ = true;
  std::lock_guard<std::mutex> l(lock_);
  key_ = x < splitX_ ? kMinus : kPlus;
  stepLocked(key_);
  held_ = true;
  pressTime_ = hxclock::Now();
  marked_ = false;
}

bool HXStepper::SetValueAsUser(float v) {
  if (!std::isfinite(v)) return false;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (held_) return false;
    value_ = v;
    formatLocked();
  }
  release();
  return true;
}

void HXStepper::release() {
  armed_ = false;
  bool send = false;
  float v;
  {
    std::lock_guard<std::mutex> l(lock_);
    key_ = kNoKey;
    held_ = marked_ = false;
    v = value_;
    if (value_ != committed_) {
      committed_ = value_;
      send = true;
    }
  }
  // Outside the element's lock: the binding takes its own.
  if (send && data_) data_->SetDataUser(v);
}

void HXStepper::CancelClick() {
  armed_ = false;
  std::lock_guard<std::mutex> l(lock_);
  // Undo the press's own step; steps made by the repeat stay and go with the
  // next release that finds the value changed.
  if (key_ == kMinus)
    stepLocked(kPlus);
  else if (key_ == kPlus)
    stepLocked(kMinus);
  key_ = kNoKey;
  held_ = marked_ = false;
}

void HXStepper::repeat() {
  std::lock_guard<std::mutex> l(lock_);
  if (!held_) return;
  // The repeat is driven by frames: keep them coming while a key is held.
  VRedraw::RequestFrame();
  const uint32_t now = hxclock::Now();
  if (now - pressTime_ <= kRepeatDelay) return;
  if (!marked_) {
    marked_ = true;
    mark_ = now;
    stepLocked(key_);
  } else if (now - mark_ >= kRepeatPeriod) {
    marked_ = false;
    stepLocked(key_);
  }
}

void HXStepper::OnPointerDown(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) press(e.point.x);
}
void HXStepper::OnPointerUp(GLWindow*, const GLPointerEvent&) {
  release();
}

// --- server -----------------------------------------------------------------------

void HXStepper::OnDataChange(const void*, long, HXELEMENTTYPE, int) {
  HXData::LockData();
  const float v = data_ ? data_->GetFloat() : 0.0f;
  HXData::UnlockData();
  if (!std::isfinite(v)) return;
  std::lock_guard<std::mutex> l(lock_);
  value_ = v;
  formatLocked();
}

void HXStepper::_on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user) {
  static_cast<HXStepper*>(user)->OnDataChange(data, size, type, sid);
}

// --- drawing ----------------------------------------------------------------------

void HXStepper::OnCreate(GLWindow*, GLCamera*) {
  fontLoaded_ = caption_.Load(std::string(vglobe::gdata) + HXDEF::hxfontbold, HXDEF::hxfontbold_height);
  caption_.SetColor(97, 192, 255, 255);
  const BiInt s = GetSize();
  if (s.x > 0) textX_ = -static_cast<float>(HXDEF::hxfunc_right) / (2.0f * GetAspect() * HXDEF::hxthermo_width);
  if (!HXFuncObj::Init(this) || s.x <= 0 || s.y <= 0) return;  // no pictures
  {
    // The text centred between the keys.
    const auto w = [](int part) {
      return static_cast<float>(HXFuncGfx::gGfxData[part][2] - HXFuncGfx::gGfxData[part][0]);
    };
    const float W = static_cast<float>(s.x), a = GetAspect();
    const float centre =
        (w(HXFuncGfx::kMinusOff) + W - static_cast<float>(HXDEF::hxfunc_right) - w(HXFuncGfx::kPlusOff)) / 2.0f;
    textX_ = -a + centre * 2.0f * a / W;
  }
  // Stacked: the keys at the foot of the row, the value centred in what is above.
  const float keysH = static_cast<float>(
      std::max(HXFuncGfx::gGfxData[HXFuncGfx::kMinusOff][3] - HXFuncGfx::gGfxData[HXFuncGfx::kMinusOff][1],
               HXFuncGfx::gGfxData[HXFuncGfx::kPlusOff][3] - HXFuncGfx::gGfxData[HXFuncGfx::kPlusOff][1]));
  const float foot = 4.0f;
  if (stacked_) {
    const float W = static_cast<float>(s.x), H = static_cast<float>(s.y), a = GetAspect();
    textX_ = -a + (W - static_cast<float>(HXDEF::hxfunc_right)) * a / W;
    textY_ = 1.0f - (H - keysH - foot) / H + 0.015f;
  }
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();
  auto place = [&](GLTex& q, int part, bool atRight) {
    const uint32_t* r = HXFuncGfx::gGfxData[part];
    const float w = static_cast<float>(r[2] - r[0]), h = static_cast<float>(r[3] - r[1]);
    const float left = atRight ? static_cast<float>(s.x - HXDEF::hxfunc_right) - w : 0.0f;
    const float top =
        stacked_ ? static_cast<float>(s.y) - foot - keysH + (keysH - h) / 2.0f : (static_cast<float>(s.y) - h) / 2.0f;
    hxquad::RectPx(q, s.x, s.y, left, top, w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[part]));
    q.AssignTexture(tex);
    q.SetDrawMode(hxquad::kReplace);
  };
  place(plusOn_, HXFuncGfx::kPlusOn, true);
  place(plusOff_, HXFuncGfx::kPlusOff, true);
  place(minusOn_, HXFuncGfx::kMinusOn, false);
  place(minusOff_, HXFuncGfx::kMinusOff, false);
}

void HXStepper::OnDraw(GLWindow*, GLCamera*, long) {
  repeat();
  int key;
  wchar_t text[kHXValueTextSize];
  {
    std::lock_guard<std::mutex> l(lock_);
    // The unit setting changed since the text was written: every element
    // follows it on its next frame.
    if (textUnit_ != (fahrenheit() ? 1 : 0)) formatLocked();
    key = key_;
    std::memcpy(text, text_, sizeof text);
  }
  (key == kPlus ? plusOn_ : plusOff_).Draw();
  (key == kMinus ? minusOn_ : minusOff_).Draw();
  if (fontLoaded_) {
    caption_.Translate(textX_, textY_, 0.0f);
    caption_.Draw(text);
  }
}

bool HXStepper::KeyStep(Step step, bool down, bool repeat) {
  if (step != kLess && step != kMore) return false;  // no ends to go to: the page keys scroll
  if (repeat) return true;                           // the held key repeats as a held press does
  const BiInt p(step == kLess ? splitX_ / 2 : splitX_ + splitX_ / 2, GetSize().y / 2);
  if (down)
    hxkeynav::PointerDown(this, p);
  else
    hxkeynav::PointerUp(this, p, false);
  return true;
}
