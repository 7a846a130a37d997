#include "ui/HXMBack.h"

#include <algorithm>
#include <string>

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"
#include "ui/HXClock.h"
#include "base/VRedraw.h"

namespace {
// The column's width, not the stage's: a landscape stage keeps the buttons
// of its portrait column (a wide stage's big settings button stood out past
// the strip beside the back button).
bool bigScreen() {
  return HXDEF::hxcolumn_width > 640;
}
std::string resource(const char* name) {
  return std::string(vglobe::gdata) + name;
}
constexpr unsigned kSlideMs = 250;
}  // namespace

// --- two-faced picture ------------------------------------------------------

bool HXMTwoFace::Load(const char* path) {
  if (!picture_.Load(path)) return false;
  up_.AssignTexture(picture_.GetTexture());
  down_.AssignTexture(picture_.GetTexture());
  up_.SetDrawMode(hxquad::kReplace);
  down_.SetDrawMode(hxquad::kReplace);
  return true;
}

void HXMTwoFace::Shape(float a, float bottom) {
  const float u = picture_.GetTexU(), v = picture_.GetTexV();
  hxquad::Rect(up_, -a, bottom, a, 1.0f, hxquad::Tex(0.0f, 0.0f, u * 0.5f, v));
  hxquad::Rect(down_, -a, bottom, a, 1.0f, hxquad::Tex(u * 0.5f, 0.0f, u, v));
}

void HXMTwoFace::Draw(bool pressed) {
  if (pressed)
    down_.Draw();
  else
    up_.Draw();
}

// --- back button ---------------------------------------------------------------

HXMBack::HXMBack(int w, int h, GLWindow* parent) : pictureHeight_(h) {
  slide_.SetSlope(0.25f, 0.5f, 0.75f, 1.0f);
  slide_.SetDuration(kSlideMs);
  SetVisible(false);
  SetCanFocus(false);
  // A wall panel takes presses down to its least touch target; the picture
  // keeps its height at the top, over the black strip.
  Create(w, std::max(h, HXDEF::hxtouch_min), parent);
  SetPositionLT(-HXDEF::hxsize_left, 0);
}

void HXMBack::OnCreate(GLWindow*, GLCamera*) {
  face_.Load(resource(bigScreen() ? "menu_return_big.vpg" : "menu_return.vpg").c_str());
  const int h = GetSize().y;
  face_.Shape(GetAspect(),
              h > pictureHeight_ ? 1.0f - 2.0f * static_cast<float>(pictureHeight_) / static_cast<float>(h) : -1.0f);
}

void HXMBack::ShowAnim() {
  BringToFront();
  SetVisible(true);
  slide_.SetEndEvent(nullptr, nullptr);
  slide_.SetPoints(static_cast<float>(-HXDEF::hxsize_left), 0.0f);
  slide_.Start(hxclock::Now());
}

void HXMBack::HideAnim() {
  slide_.SetEndEvent(_on_hidden, this);
  slide_.SetPoints(0.0f, static_cast<float>(-HXDEF::hxsize_left));
  slide_.Start(hxclock::Now());
}

void HXMBack::_on_hidden(vAnimation*, float, void* user) {
  static_cast<HXMBack*>(user)->SetVisible(false);
}

void HXMBack::OnDraw(GLWindow*, GLCamera*, long) {
  if (slide_.Playing()) {
    const float p = slide_.GetPoint(hxclock::Now());
    SetPositionLT(static_cast<int>(p), 0);
  }
  face_.Draw(GetPressed());
}

void HXMBack::OnActivate() {
  if (back_) back_(backUser_);
}

// --- strip ------------------------------------------------------------------------

HXMStrip::HXMStrip(int w, int h) : w_(w) {
  slide_.SetSlope(0.25f, 0.5f, 0.75f, 1.0f);
  slide_.SetDuration(kSlideMs);
  SetVisible(false);
  SetCanFocus(false);
  Create(w, h, nullptr);
  SetPositionLT(-w, 0);
}

void HXMStrip::OnCreate(GLWindow*, GLCamera*) {
  const BiInt s = GetSize();
  const float a = GetAspect();
  hxquad::ColorRect(quad_, VRGBA{0, 0, 0, 255}, -a, -1.0f, a, 1.0f);
  const float x = a - 0.5f * 2.0f * a / static_cast<float>(s.x > 0 ? s.x : 1);
  const float pts[4] = {x, 1.0f, x, -1.0f};
  hxquad::ColorLines(line_, VRGBA{77, 77, 77, 255}, pts, 2);
  // Shown before it was made (a menu made again for a new stage narrows at
  // once): it was not in the drawing order then, so it goes under the menu
  // now, or it would cover the narrowed icons.
  if (GetVisible()) SendToBack();
}

void HXMStrip::ShowAnim() {
  SetPositionLT(-w_, 0);
  SendToBack();
  SetVisible(true);
  slide_.SetEndEvent(nullptr, nullptr);
  slide_.SetPoints(static_cast<float>(-w_), 0.0f);
  slide_.Start(hxclock::Now());
}

void HXMStrip::HideAnim() {
  slide_.SetEndEvent(_on_hidden, this);
  slide_.SetPoints(0.0f, static_cast<float>(-w_));
  slide_.Start(hxclock::Now());
}

void HXMStrip::_on_hidden(vAnimation*, float, void* user) {
  static_cast<HXMStrip*>(user)->SetVisible(false);
}

void HXMStrip::OnDraw(GLWindow*, GLCamera*, long) {
  if (slide_.Playing()) SetPositionLT(static_cast<int>(slide_.GetPoint(hxclock::Now())), 0);
  quad_.Draw();
  line_.Draw();
}

// --- settings button --------------------------------------------------------------

HXMSettings::HXMSettings() {
  SetCanFocus(false);
  if (bigScreen())
    Create(73, 68, nullptr);
  else
    Create(49, 45, nullptr);
  SetPositionLT(0, 0);
}

void HXMSettings::OnCreate(GLWindow*, GLCamera*) {
  face_.Load(resource(bigScreen() ? "settings_big.vpg" : "settings.vpg").c_str());
  face_.Shape(GetAspect());
}

HXMSettings* HXMSettings::Find() {
  for (GLWindow* w : GLWindow::GetWindowsArray())
    if (auto* b = dynamic_cast<HXMSettings*>(w))
      if (b->GetPendingState() != kDestroyPending && b->GetCreated() && b->GetVisible()) return b;
  return nullptr;
}

void HXMSettings::SetKeyRing(bool on) {
  if (ring_ == on) return;
  ring_ = on;
  VRedraw::Mark();
}

void HXMSettings::OnDraw(GLWindow*, GLCamera*, long) {
  face_.Draw(GetPressed());
  if (!ring_) return;
  // Two pixels wide, inside the button's edges, in the menu's accent colour.
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect(), tx = 4.0f * a / static_cast<float>(s.x), ty = 4.0f / static_cast<float>(s.y);
  const VRGBA accent{0x32, 0xA0, 0xFF, 255};
  const float bars[4][4] = {
      {-a, 1.0f - ty, a, 1.0f}, {-a, -1.0f, a, -1.0f + ty}, {-a, -1.0f, -a + tx, 1.0f}, {a - tx, -1.0f, a, 1.0f}};
  for (const auto& b : bars)
    if (hxquad::ColorRect(ringQuad_, accent, b[0], b[1], b[2], b[3])) ringQuad_.Draw();
}
