/*
 * Draws three pressable widgets from parts of the one skin texture that HXWinBase holds: a
 * captioned button, a box with a mark, and an arrow or plus key. Each OnCreate calls LoadSkin
 * first, then turns the pixel sizes of skin parts into quads in the widget's own units, where x
 * runs from -a to a (a is the aspect) and y from -1 to 1. OnDraw draws those prepared quads. A
 * press tints the button or the box, while the key switches to another picture.
 */
#include "elements/HXButton.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"
#include "ui/HXWinBase.h"

namespace {
// The two strings are joined without a separator, so one of them has to bring the slash.
std::string fontPath() {
  return std::string(vglobe::gdata) + HXDEF::hxfont;
}
const VRGBA kWhite{255, 255, 255, 255};
const VRGBA kPressedTint{197, 216, 255, 255};
}  // namespace

// --- button -----------------------------------------------------------------------

int HXButton::GetButtonHeight() {
  return hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kButton);
}

HXButton::HXButton(long width, long left, long top, const wchar_t* caption, GLWindow* parent)
    : caption_(caption ? caption : L"") {
  Create(static_cast<int>(width), GetButtonHeight(), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

void HXButton::OnCreate(GLWindow*, GLCamera*) {
  HXWinBase::LoadSkin();
  if (HXWinBase::gWGfx.GetTexture()) face_.AssignTexture(HXWinBase::gWGfx.GetTexture());
  fontLoaded_ = text_.Load(fontPath().c_str(), HXDEF::hxwtitle_height);
  text_.SetColor(0, 0, 0, 255);
  shape();
}

void HXButton::OnResize(GLWindow*, GLCamera*) {
  shape();
}

// The cap width depends on the widget's pixel width, so this runs again on each resize to keep the
// caps at their skin size. A size of zero leaves the earlier vertices in place and avoids dividing
// by it.
void HXButton::shape() {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  // The 2a units across stand for s.x pixels. A 10 pixel part on a 100 pixel button gives e =
  // 0.2a, so the left cap ends at -0.8a and the right one starts at 0.8a.
  const float e =
      2.0f * static_cast<float>(hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kButton)) * a / static_cast<float>(s.x);
  const float* t = HXWinBase::SkinTex(hxwin::kButton);
  const unsigned tw = HXWinBase::gWGfx.GetTextureWidth();
  const float u0 = t[0], vb = t[1], vt = t[3];
  // With no texture the width is 0, and the test avoids dividing by it.
  const float ul = t[2] - (tw ? 1.0f / static_cast<float>(tw) : 0.0f);  // one texel short of the edge
  // Left cap, the last column stretched along the middle, the cap mirrored.
  const float v[40] = {
      u0, vb, -a,     -1, 0, u0, vt, -a,     1, 0,  //
      ul, vb, -a + e, -1, 0, ul, vt, -a + e, 1, 0,  //
      ul, vb, a - e,  -1, 0, ul, vt, a - e,  1, 0,  //
      u0, vb, a,      -1, 0, u0, vt, a,      1, 0,
  };
  face_.SetVertex(v, 8, hxquad::kTriangleStrip, hxquad::kT2F_V3F);
}

void HXButton::OnPressChanged(bool on) {
  face_.SetColor(on ? &kPressedTint : &kWhite);
}

void HXButton::OnDraw(GLWindow*, GLCamera*, long) {
  face_.Draw();
  if (fontLoaded_ && !caption_.empty()) {
    text_.Translate(0.0f, 0.125f, 0.0f);
    text_.Draw(caption_.c_str());
  }
}

// --- check box ----------------------------------------------------------------------

HXCheckBox::HXCheckBox(long width, long left, long top, const wchar_t* caption, int mode, GLWindow* parent)
    : mode_(mode), caption_(caption ? caption : L"") {
  Create(static_cast<int>(width), hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kBox), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

void HXCheckBox::OnCreate(GLWindow*, GLCamera*) {
  HXWinBase::LoadSkin();
  const unsigned tex = HXWinBase::gWGfx.GetTexture();
  if (tex) {
    box_.AssignTexture(tex);
    mark_.AssignTexture(tex);
  }
  mark_.SetDrawMode(hxquad::kReplace);
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  // Half the box's width in widget units, hence the 2 * b in both rectangles; box and mark share
  // one rectangle so that they line up.
  const float b = static_cast<float>(hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kBox)) * a / static_cast<float>(s.x);
  hxquad::Rect(box_, -a, -1.0f, -a + 2.0f * b, 1.0f, hxquad::Tex(HXWinBase::SkinTex(hxwin::kBox)));
  const hxwin::Part mark = mode_ == kCheck ? hxwin::kCheck : (mode_ == kRadio ? hxwin::kRadio : hxwin::kCheckStar);
  hxquad::Rect(mark_, -a, -1.0f, -a + 2.0f * b, 1.0f, hxquad::Tex(HXWinBase::SkinTex(mark)));
  if (!caption_.empty()) {
    fontLoaded_ = text_.Load(fontPath().c_str(), HXDEF::hxwtitle_height);
    const float cw = static_cast<float>(text_.GetStringSize(caption_.c_str()));
    // Left edge, plus the box and a small gap (2.15 b), plus half the caption's width, which gives
    // the caption's centre. With a 200 pixel widget, a 20 pixel box and a 60 pixel caption, b =
    // 0.1a and the result is 0.215a + 0.3a - a = -0.485a.
    captionX_ = 2.15f * b + (cw / static_cast<float>(s.x) * a - a);
    captionY_ = 0.1f;
  }
}

void HXCheckBox::SetEnabled(bool enabled) {
  {
    // The inner scope releases the colour lock before the base class is called.
    vMutexLocker lock(colorLock_);
    captionColor_ = enabled ? VRGBA{255, 255, 255, 255} : VRGBA{100, 100, 100, 255};
  }
  HXPressable::SetEnabled(enabled);
}

void HXCheckBox::OnDraw(GLWindow*, GLCamera*, long) {
  box_.Draw();
  if (checked_) mark_.Draw();
  if (fontLoaded_ && !caption_.empty()) {
    {
      vMutexLocker lock(colorLock_);
      text_.SetColor(&captionColor_);
    }
    text_.Translate(captionX_, captionY_, 0.0f);
    text_.Draw(caption_.c_str());
  }
}

void HXCheckBox::OnPressChanged(bool on) {
  box_.SetColor(on ? &kPressedTint : &kWhite);
}

void HXCheckBox::OnActivate() {
  if (mode_ == kCheck || mode_ == kStar)
    checked_ = !checked_;
  else
    checked_ = true;  // a radio-style box is unchecked by its owner only
}

// --- arrow / plus key ------------------------------------------------------------

HXLRPlus::HXLRPlus(int left, int top, int width, int height, GLWindow* parent) {
  Create(width, height, parent);
  SetPositionLT(left, top);
}

// A kind outside kLeft to kPlus (-1 to 2) is ignored and the current one stays. kNone is accepted
// and makes OnDraw draw nothing.
void HXLRPlus::SetType(int kind) {
  if (kind >= kLeft && kind <= kPlus) kind_ = kind;
}

// Builds the pictures of all kinds at once, so SetType can change the kind later without
// rebuilding anything.
void HXLRPlus::OnCreate(GLWindow*, GLCamera*) {
  HXWinBase::LoadSkin();
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  const float w =
      2.0f * static_cast<float>(hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kArrowUp)) * a / static_cast<float>(s.x);
  // Half the height, since y spans 2 units: a 20 pixel part in a 40 pixel key gives h = 0.5 and is
  // centred from -0.5 to 0.5.
  const float h =
      static_cast<float>(hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kArrowUp)) / static_cast<float>(s.y);
  using hxquad::Tex;
  const Tex up(HXWinBase::SkinTex(hxwin::kArrowUp)), down(HXWinBase::SkinTex(hxwin::kArrowDown));
  hxquad::Rect(pics_[0], -a, -h, -a + w, h, up);
  hxquad::Rect(pics_[1], -a, -h, -a + w, h, down);
  // The right arrow is the left one's skin part mirrored, set against the right edge.
  hxquad::Rect(pics_[2], a - w, -h, a, h, up.Mirrored());
  hxquad::Rect(pics_[3], a - w, -h, a, h, down.Mirrored());
  hxquad::Rect(pics_[4], a - w, -h, a, h, Tex(HXWinBase::SkinTex(hxwin::kPlusUp)));
  hxquad::Rect(pics_[5], a - w, -h, a, h, Tex(HXWinBase::SkinTex(hxwin::kPlusDown)));
  const unsigned tex = HXWinBase::gWGfx.GetTexture();
  for (GLTex& p : pics_) {
    if (tex) p.AssignTexture(tex);
    p.SetDrawMode(hxquad::kReplace);
  }
}

void HXLRPlus::OnDraw(GLWindow*, GLCamera*, long) {
  int base;
  switch (kind_) {
    case kLeft:
      base = 0;
      break;
    case kRight:
      base = 2;
      break;
    case kPlus:
      base = 4;
      break;
    default:
      return;
  }
  // Each kind owns two neighbouring pictures, released then pressed: a pressed right arrow is 2 +
  // 1, picture 3.
  pics_[base + (GetPressed() ? 1 : 0)].Draw();
}
