/*
 * Shows one hour's set-point as text and turns its slider's movement into Celsius. The slider
 * works in 0..1, and kMin and kSpan map it to degrees in both directions. A drag runs through
 * _on_changing, which updates the value and text, and ends in _on_change, which tells the owner if
 * the value differs from before_. formatText fills text_ and sets textMoved_; OnDraw takes that
 * flag, measures the new text and places it.
 */
#include "elements/HXChrTemp.h"

#include <cmath>
#include <cstring>

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXSlider.h"
#include "ui/HXQuad.h"

namespace {
constexpr int kBigStage = 641;
bool fahrenheit() {
  return HXDEF::hxtemp_unit.load(std::memory_order_relaxed) != 0;
}
// Packs the four colour bytes, in r, g, b, a order, into the bits of a float, so that a colour can
// stand beside coordinates in one float vertex array. The result has no meaning as a number.
float word(const VRGBA& c) {
  const uint8_t b[4] = {c.r, c.g, c.b, c.a};
  float f;
  std::memcpy(&f, b, 4);
  return f;
}
}  // namespace

// A temperature that is not finite becomes 0. before_ copies temperature_, which relies on
// temperature_ being declared first in the class.
HXChrTemp::HXChrTemp(int width, int height, int left, int top, const wchar_t* label, float temperature, int index,
                     GLWindow* parent)
    : temperature_(std::isfinite(temperature) ? temperature : 0.0f),
      before_(temperature_),
      label_(label ? label : L""),
      index_(index) {
  SetCanFocus(false);
  { formatText(); }
  Create(width, height, parent);
  SetPositionLT(left, top);
}

void HXChrTemp::formatText() {
  const int unit = fahrenheit() ? 1 : 0;
  // If formatting fails, text_'s recorded unit stays as it was; while that differs from the
  // setting, OnDraw tries again each frame.
  if (hx_format_value(text_, temperature_, unit != 0, true)) {
    textUnit_ = unit;
    textMoved_ = true;
  }
}

void HXChrTemp::SetTempVal(float celsius) {
  if (!std::isfinite(celsius)) return;
  {
    // before_ moves along, so a value set from code is the new baseline for deciding whether the
    // user changed anything.
    temperature_ = before_ = celsius;
    formatText();
  }
  // 20 °C gives (20 - 5) / 30 = 0.5. Before OnCreate there is no slider; OnCreate then starts it
  // from temperature_.
  if (slider_) slider_->SetValueNoEvent((celsius - kMin) / kSpan);  // ignored outside 0..1
}

float HXChrTemp::GetTempVal() const {
  return temperature_;
}

std::wstring HXChrTemp::GetText() const {
  return text_;
}

void HXChrTemp::OnCreate(GLWindow*, GLCamera*) {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const std::string dir = vglobe::gdata;
  fontsLoaded_ = labelText_.Load(dir + HXDEF::hxfont, HXDEF::hxwtitle_height) &&
                 tempText_.Load(dir + HXDEF::hxfontbold, HXDEF::hxwtitle_height);
  labelText_.SetColor(255, 255, 255, 255);
  tempText_.SetColor(97, 192, 255, 255);
  const float W = static_cast<float>(s.x), a = GetAspect();
  // The view is 2a wide over W pixels and text is placed by its centre. A 40 pixel label gets its
  // centre (40 + 11) / 2 = 25.5 pixels from the left, so it starts 5.5 pixels in.
  if (fontsLoaded_) labelX_ = a * (static_cast<float>(labelText_.GetStringSize(label_.c_str())) + 11.0f) / W - a;

  // A black line half a pixel below the top edge and a grey one a pixel below.
  const float py = 2.0f / static_cast<float>(s.y);
  const float black = word(VRGBA{0, 0, 0, 255}), grey = word(VRGBA{72, 72, 72, 255});
  const float v[12] = {black, -a, 1.0f - 0.5f * py, black, a, 1.0f - 0.5f * py,
                       grey,  -a, 1.0f - 1.5f * py, grey,  a, 1.0f - 1.5f * py};
  lines_.SetVertex(v, 4, hxquad::kLines, hxquad::kC4UB_V2F);

  const bool big = HXDEF::hxstage_height >= kBigStage;
  slider_ = new HXSlider(s.x - 10, big ? 34 : 24, 5, big ? 26 : 21, this);
  slider_->SetValueNoEvent((GetTempVal() - kMin) / kSpan);
  slider_->SetChangingValueEvent(_on_changing, this);
  slider_->SetChangeValueEvent(_on_change, this);
  slider_->SetPointerDownEvent(_slider_down, this);
  slider_->SetPointerUpEvent(_slider_up, this);
  slider_->SetPointerMoveEvent(_slider_move, this);
}

void HXChrTemp::OnDraw(GLWindow*, GLCamera*, long) {
  wchar_t text[kHXValueTextSize];
  bool moved;
  {
    if (textUnit_ != (fahrenheit() ? 1 : 0)) formatText();  // the unit setting changed
    std::memcpy(text, text_, sizeof text);
    moved = textMoved_;
    textMoved_ = false;
  }
  lines_.Draw();
  if (!fontsLoaded_) return;
  const BiInt s = GetSize();
  const float a = GetAspect();
  // Mirrors the label's margin at the right edge, and measures only when the text has changed.
  if (moved && s.x > 0) tempX_ = a - (static_cast<float>(tempText_.GetStringSize(text)) + 11.0f) * a / s.x;
  labelText_.Translate(labelX_, 0.52f, 0.0f);
  labelText_.Draw(label_.c_str());
  tempText_.Translate(tempX_, 0.52f, 0.0f);
  tempText_.Draw(text);
}

// --- the slider -------------------------------------------------------------------

void HXChrTemp::_on_changing(float v, void* user) {
  HXChrTemp* t = static_cast<HXChrTemp*>(user);
  t->dragging_ = true;
  t->temperature_ = v * kSpan + kMin;
  t->formatText();
}

void HXChrTemp::_on_change(float v, void* user) {
  HXChrTemp* t = static_cast<HXChrTemp*>(user);
  float celsius;
  bool edited;
  {
    // Only a drag or a keyboard step is an edit: a tap beside the cursor (the
    // slider reports every release) must not turn an untouched hour into the
    // slider's value.
    if (!t->dragging_ && !(t->slider_ && t->slider_->StepByKey())) return;
    t->dragging_ = false;
    celsius = v * kSpan + kMin;
    t->temperature_ = celsius;
    // Must be compared before before_ is overwritten. A drag that ends exactly on the old value
    // reports nothing.
    edited = celsius != t->before_;
    t->before_ = celsius;
    t->formatText();
  }
  if (edited && t->change_) t->change_(celsius, t->index_, t->changeUser_);
}

// Adds the slider's offset in the row and the row's offset in the panel. Point (10, 8) on a slider
// at (5, 21) in a row at (0, 100) becomes (15, 129).
BiInt HXChrTemp::toPanel(const BiInt& p) const {
  const GLRect sr = slider_ ? slider_->GetRect() : GLRect{};
  const GLRect rr = GetRect();
  return BiInt(p.x + sr.left + rr.left, p.y + sr.top + rr.top);
}

void HXChrTemp::_slider_down(GLWindow*, const GLPointerEvent& e, void* user) {
  HXChrTemp* t = static_cast<HXChrTemp*>(user);
  // Only a primary press is passed on, while releases and moves go through for any pointer.
  if (e.IsPrimary() && t->GetParent()) t->GetParent()->OnPointerDown(t->GetParent(), e.At(t->toPanel(e.point)));
}
void HXChrTemp::_slider_up(GLWindow*, const GLPointerEvent& e, void* user) {
  HXChrTemp* t = static_cast<HXChrTemp*>(user);
  if (t->GetParent()) t->GetParent()->OnPointerUp(t->GetParent(), e.At(t->toPanel(e.point)));
}
void HXChrTemp::_slider_move(GLWindow*, const GLPointerEvent& e, void* user) {
  HXChrTemp* t = static_cast<HXChrTemp*>(user);
  if (t->GetParent()) t->GetParent()->OnPointerMove(t->GetParent(), e.At(t->toPanel(e.point)));
}
