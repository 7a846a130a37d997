/*
 * Draws a two-colour gradient, a shading over it and a cursor placed by the value, and turns drags
 * and key steps into new values. A press only decides whether the cursor was hit; moves then
 * change the value, and the release commits and reports it. New colours just mark the gradient as
 * stale, and the next draw rebuilds it.
 */
#include "elements/HXRGBSaturation.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "elements/HXRGBColor.h"
#include "elements/HXRGBSkin.h"
#include "ui/HXQuad.h"

namespace {
constexpr float kCaptureDistance = 0.15f;
bool inRange(float v) {
  return v >= 0.0f && v <= 1.0f;
}
// Carries four colour bytes unchanged in a float slot, because the vertex arrays mix byte colours
// with float positions.
float word(const VRGBA& c) {
  const uint8_t b[4] = {c.r, c.g, c.b, c.a};
  float f;
  std::memcpy(&f, b, 4);
  return f;
}
}  // namespace

HXRGBSaturation::HXRGBSaturation(int width, int height, int left, int top, GLTex* cursor, const VRGBA* colour,
                                 GLWindow* parent)
    : width_(width), cursorPic_(cursor) {
  SetCanFocus(false);
  if (colour) right_ = *colour;
  Create(width, height, parent);
  SetPositionLT(left, top);
}

void HXRGBSaturation::SetValue(float v) {
  if (inRange(v)) value_ = v;
}

void HXRGBSaturation::SetServerValue(float v) {
  if (!grabbed_.load()) SetValue(v);
}

void HXRGBSaturation::SetSatColor(uint32_t saturated, float luminosity) {
  // Clamping comes before the byte conversion, which is undefined for NaN or out-of-range floats.
  // Luminosity 0.5 gives 127.5, truncated to grey 127.
  float l = std::isfinite(luminosity) ? luminosity : 0.0f;
  l = l < 0.0f ? 0.0f : (l > 1.0f ? 1.0f : l);
  const uint8_t k = static_cast<uint8_t>(l * 255.0f);
  left_ = VRGBA{k, k, k, 255};
  right_ = hx_unpack(saturated);
  dirty_ = true;
}

void HXRGBSaturation::GetSatColor(VRGBA& left, VRGBA& right) const {
  left = left_;
  right = right_;
}

void HXRGBSaturation::buildGradient() {
  const float a = aspect_, L = word(left_), R = word(right_);
  // Three floats per vertex: packed colour, x, y. Left and right pairs alternate bottom and top,
  // as a triangle strip needs.
  const float v[12] = {L, -a, -1.0f, L, -a, 1.0f, R, a, -1.0f, R, a, 1.0f};
  gradient_.SetVertex(v, 4, hxquad::kTriangleStrip, hxquad::kC4UB_V2F);
  dirty_ = false;
}

void HXRGBSaturation::OnCreate(GLWindow*, GLCamera*) {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float W = static_cast<float>(s.x), H = static_cast<float>(s.y), a = W / H;
  aspect_ = a;
  { buildGradient(); }
  // The lower half darkens towards the bottom edge.
  const float dark = word(VRGBA{0, 0, 0, 64}), clear = word(VRGBA{0, 0, 0, 0});
  const float v[12] = {dark, -a, -1.0f, clear, -a, 0.0f, dark, a, -1.0f, clear, a, 0.0f};
  shading_.SetVertex(v, 4, hxquad::kTriangleStrip, hxquad::kC4UB_V2F);

  hxquad::Tex t;
  const hxrgb::Skin& skin = hxrgb::GetSkin();
  if (cursorPic_ && skin.ok && hxquad::TexOf(*cursorPic_, t)) {
    const float cw = static_cast<float>(skin.W(hxrgb::kSaturationCursor));
    const float ch = static_cast<float>(skin.H(hxrgb::kSaturationCursor));
    cursorWidth_ = skin.W(hxrgb::kSaturationCursor);
    const float c = cw * a / W, hh = ch / H;
    const float py = 2.0f / H;
    hxquad::Rect(cursor_, -c, -hh - py, c, hh - py, t);  // centred 1 px below the middle
    cursor_.AssignTexture(cursorPic_->GetTexture());
    cursor_.SetDrawMode(hxquad::kReplace);
    // The cursor's centre runs from -a + c to a - c, so its edges stay inside the bar. With a = 10
    // and c = 1, value 1 puts the centre at -9 + 2 * 9 = 9 and the right edge at 10.
    cursorOrigin_ = -a + c;
    cursorTravel_ = a - c;
  }
}

void HXRGBSaturation::OnDraw(GLWindow*, GLCamera*, long) {
  {
    if (dirty_) buildGradient();
    gradient_.Draw();
  }
  shading_.Draw();
  if (cursorWidth_ > 0) {
    cursor_.Translate(cursorOrigin_ + GetValue() * 2.0f * cursorTravel_, 0.0f, 0.0f);
    cursor_.Draw();
  }
}

void HXRGBSaturation::DragPress(int x) {
  // Both bounds are exclusive: width 200, cursor 20 and value 0.5 give e = 90, so x from 91 to 109
  // grabs. Without a cursor picture the width is 0 and nothing can be grabbed.
  const int e = static_cast<int>(static_cast<float>(width_ - cursorWidth_) * GetValue());
  grabbed_ = e < x && x < e + cursorWidth_;
}

void HXRGBSaturation::DragMove(int x) {
  if (!grabbed_ || x < 0 || x > width_ || width_ <= 0) return;
  const float v = static_cast<float>(x) / static_cast<float>(width_);
  value_ = v;
  // Distance is measured from the last committed value, so small movements do not capture the
  // pointer.
  if (std::fabs(v - committed_) > kCaptureDistance && !GetCaptureEvents()) SetCaptureEvents(true);
}

void HXRGBSaturation::DragRelease() {
  grabbed_ = false;
  if (GetCaptureEvents()) SetCaptureEvents(false);
  const float v = GetValue();
  committed_ = v;
  if (event_) event_(v, eventUser_);
}

bool HXRGBSaturation::KeyStep(Step step, bool down, bool) {
  // Key releases, and steps during a drag, report true but change nothing.
  if (!down || grabbed_) return true;
  const float v = StepFraction(committed_, step);
  value_ = v;
  committed_ = v;
  if (event_) event_(v, eventUser_);
  return true;
}
