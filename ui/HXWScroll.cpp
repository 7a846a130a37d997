/*
 * Draws a scroll thumb as one strip of eight vertices, shaped from the visible height and the
 * content range, then shifted vertically as the value changes. SetRange rebuilds the mesh,
 * SetValue moves it and restores its full colour, and FadeOut starts an animation that OnDraw
 * samples until the window hides itself.
 */
#include "ui/HXWScroll.h"

#include "model/HXDEF.h"
#include "ui/HXQuad.h"
#include "ui/HXWinBase.h"
#include "ui/HXClock.h"

HXWScroll::HXWScroll(int w, int h, int x, int y, GLWindow* parent, int range) : range_(range), height_(h) {
  fade_.SetSlope(0.25f, 0.5f, 0.75f, 1.0f);
  fade_.SetDuration(static_cast<unsigned>(HXDEF::hxanim_time / 8));
  fade_.SetPoints(color_.a, 0.0f);
  SetCanFocus(false);
  Create(w, h, parent);
  SetPositionLT(x, y);
}

void HXWScroll::OnCreate(GLWindow*, GLCamera*) {
  // The texture comes first because SetRange returns early without one. SetRange ends in SetValue,
  // which shows the window, so hiding it has to come last.
  if (HXWinBase::gWGfx.GetTexture() != 0) quad_.AssignTexture(HXWinBase::gWGfx.GetTexture());
  SetRange(range_);
  SetVisible(false);
}

void HXWScroll::OnResize(GLWindow*, GLCamera*) {
  height_ = GetSize().y;
  SetRange(range_);
}

void HXWScroll::SetColor(const VRGBA* c) {
  if (!c) return;
  color_ = *c;
  quad_.SetColor(&color_);
  fade_.SetPoints(color_.a, 0.0f);
}

void HXWScroll::SetRange(int range) {
  range_ = range;
  if (quad_.GetTexture() == 0) return;  // shaped once the skin texture is there
  const int P = hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kScroll);
  thumb_ = hxscroll::ThumbShape(height_, range, P);
  const float e = static_cast<float>(height_);
  const float l = thumb_.l, o = thumb_.o, A = thumb_.a;
  const float* t = HXWinBase::SkinTex(hxwin::kScroll);
  const float s0 = t[0], tb = t[1], s1 = t[2], tt = t[3];
  // tm and tl both lie one texel row above the part's bottom edge, one worked out from the part's
  // height and the other from the atlas height. The long middle section therefore stretches a
  // single row and shows no gradient.
  const float tm = P > 0 ? tb + (tt - tb) / static_cast<float>(P) : tb;
  const unsigned th = HXWinBase::gWGfx.GetTextureHeight();
  const float tl = th ? tb + 1.0f / static_cast<float>(th) : tb;
  const float xw = GetAspect();
  (void)e;
  // Top cap from the part's top, one stretched row along the middle, the part
  // mirrored for the bottom cap.
  const float v[40] = {
      s0, tt, -xw, l + o + A,    0, s1, tt, xw, l + o + A,    0,  //
      s0, tm, -xw, o - l + A,    0, s1, tm, xw, o - l + A,    0,  //
      s0, tl, -xw, -o,           0, s1, tl, xw, -o,           0,  //
      s0, tt, -xw, -(l + o + A), 0, s1, tt, xw, -(l + o + A), 0,
  };
  quad_.SetVertex(v, 8, hxquad::kTriangleStrip, hxquad::kT2F_V3F);
  SetValue(value_);
  // SetValue has just restored the full colour, so alpha is cleared after it; a new shape stays
  // transparent until the next SetValue.
  quad_.SetAlpha(0);
}

void HXWScroll::SetValue(int value) {
  if (!GetVisible()) SetVisible(true);
  value_ = value;
  // A fade still running would overwrite the restored alpha in the next OnDraw.
  fade_.Stop();
  quad_.SetColor(&color_);
  offset_ = hxscroll::ThumbOffset(thumb_, value);
}

void HXWScroll::FadeOut() {
  fade_.SetPoints(color_.a, 0.0f);
  fade_.Start(hxclock::Now());
}

void HXWScroll::OnDraw(GLWindow*, GLCamera*, long) {
  if (fade_.Playing()) {
    const float a = fade_.GetPoint(hxclock::Now());
    quad_.SetAlpha(static_cast<uint8_t>(a));
    // The test truncates as the alpha byte does, so a sample of 0.6 already hides the window.
    if (static_cast<int>(a) == 0) {
      SetVisible(false);
      return;
    }
  }
  quad_.Translate(0.0f, offset_, 0.0f);
  quad_.Draw();
}
