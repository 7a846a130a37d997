/*
 * Covers the stage with one black quad whose opacity rebuild works out, and draws a clock over it
 * when the look asks for one. SetLook, OnCreate and OnPointerDown change the state and rebuild the
 * quad, and OnDraw only reads it. A press turns the quad clear and sets woken_, and the release
 * that follows destroys the window.
 */
#include "app/HXIdleVeil.h"

#include <algorithm>

#include "base/VRedraw.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"

namespace {
// The clock's type sizes in stage pixels.
constexpr unsigned kTimeSize = 72, kDateSize = 20;
}  // namespace

HXIdleVeil::HXIdleVeil(int width, int height) {
  Create(width, height, 0x1908 /* GL_RGBA */, false, true, nullptr);
  SetPositionLT(0, 0);
}

HXIdleVeil::~HXIdleVeil() = default;

void HXIdleVeil::SetLook(Look look, int dimAlpha) {
  look_ = look;
  dimAlpha_ = std::clamp(dimAlpha, 0, 255);
  woken_ = false;
  // Before OnCreate only the fields are kept; OnCreate builds the quad from them.
  if (created_) rebuild();
  VRedraw::Mark();
}

void HXIdleVeil::SetClock(const std::wstring& time, const std::wstring& date, int dx, int dy) {
  time_ = time;
  date_ = date;
  dx_ = dx;
  dy_ = dy;
  VRedraw::Mark();
}

void HXIdleVeil::rebuild() {
  const BiInt s = GetSize();
  // On a 1920 by 1080 stage a is about 1.78, so the quad spans -1.78 to 1.78 across and -1 to 1
  // up; a zero height falls back to 1.
  const float a = s.y > 0 ? static_cast<float>(s.x) / static_cast<float>(s.y) : 1.0f;
  const int alpha = woken_ ? 0 : (look_ == Look::kDim ? dimAlpha_ : 255);
  hxquad::ColorRect(veil_, VRGBA{0, 0, 0, static_cast<uint8_t>(alpha)}, -a, -1.0f, a, 1.0f);
}

void HXIdleVeil::OnCreate(GLWindow* sender, GLCamera* cam) {
  GLWindow::OnCreate(sender, cam);
  created_ = true;
  const std::string font = std::string(vglobe::gdata) + HXDEF::hxfont;
  // If either font fails to load, the clock look shows plain black.
  fontsLoaded_ = big_.Load(font, kTimeSize) && small_.Load(font, kDateSize);
  const VRGBA grey{200, 200, 200, 255};
  big_.SetColor(&grey);
  small_.SetColor(&grey);
  rebuild();
}

void HXIdleVeil::OnDraw(GLWindow*, GLCamera*, long) {
  veil_.Draw();
  if (woken_ || look_ != Look::kClock || !fontsLoaded_) return;
  const float H = static_cast<float>(std::max(1, GetSize().y));
  const float px = 2.0f / H;  // one stage pixel in scene units
  // Stage y grows downwards and scene y upwards, hence the minus: at height 1080, dy 54 gives y
  // -0.1.
  const float x = static_cast<float>(dx_) * px, y = -static_cast<float>(dy_) * px;
  big_.Translate(x, y + 20.0f * px, 0.0f);
  big_.Draw(time_);
  small_.Translate(x, y - 40.0f * px, 0.0f);
  small_.Draw(date_);
}

void HXIdleVeil::OnPointerDown(GLWindow*, const GLPointerEvent&) {
  if (woken_) return;
  // The panel wakes at once (backlight, timers); the veil, now clear, stays
  // under the finger until it is lifted, so the press reaches nothing else.
  woken_ = true;
  rebuild();
  VRedraw::Mark();
  if (wake_) wake_(wakeUser_);
}

void HXIdleVeil::OnPointerUp(GLWindow*, const GLPointerEvent&) {
  if (woken_) Destroy();
}
