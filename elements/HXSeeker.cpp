/*
 * Draws two keys from one pair of pictures and turns a click into a write on the parameter of the
 * key that was pressed. OnPressChanged stores the side in state_, and both OnDraw and OnActivate
 * read it from there, so picture and command agree. Keyboard steps are fed in as pointer events at
 * a point inside the matching key and so take the same path.
 */
#include "elements/HXSeeker.h"

#include "model/HXDEF.h"
#include "elements/HXBinding.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

HXSeeker::HXSeeker(GLWindow* parent, HXELEMENTDATA* element) : HXPressableElement(kControl) {
  SetCanFocus(false);
  // Half a seeker is no seeker: without both parameters it stays fully unbound.
  HXData* l = hx_record_binding(element, 0);
  HXData* r = hx_record_binding(element, 1);
  if (l && r) {
    left_ = l;
    right_ = r;
  }
  Create(HXDEF::hxseeker_width, HXDEF::hxthermo_height, parent);
}

void HXSeeker::OnPressChanged(bool pressed) {
  if (!pressed)
    state_ = kNone;
  else
    state_ = GetPressPoint().x < HXDEF::hxseeker_width / 2 ? kLeft : kRight;
}

void HXSeeker::OnActivate() {
  const int s = GetState();
  // The side must still be set here: once a release has put state_ back to kNone, no key is chosen
  // and nothing is sent.
  HXData* d = s == kLeft ? left_ : (s == kRight ? right_ : nullptr);
  const unsigned char one = 1;
  if (d) d->SetDataUser(&one, 1, true);  // forced: every click reaches the server
}

void HXSeeker::OnCreate(GLWindow*, GLCamera*) {
  if (!HXFuncObj::Init(this)) return;  // no pictures
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const uint32_t* off = HXFuncGfx::gGfxData[HXFuncGfx::kSeekerOff];
  const float w = static_cast<float>(off[2] - off[0]), h = static_cast<float>(off[3] - off[1]);
  const float top = (static_cast<float>(s.y) - h) / 2.0f;
  const float rightLeft = static_cast<float>(s.x - HXDEF::hxfunc_right) - w;
  const hxquad::Tex on(HXFuncGfx::gGfxTexData[HXFuncGfx::kSeekerOn]);
  const hxquad::Tex offT(HXFuncGfx::gGfxTexData[HXFuncGfx::kSeekerOff]);
  hxquad::RectPx(rightOn_, s.x, s.y, rightLeft, top, w, h, on);
  hxquad::RectPx(rightOff_, s.x, s.y, rightLeft, top, w, h, offT);
  hxquad::RectPx(leftOn_, s.x, s.y, 0.0f, top, w, h, on.Mirrored());
  hxquad::RectPx(leftOff_, s.x, s.y, 0.0f, top, w, h, offT.Mirrored());
  for (GLTex* q : {&leftOn_, &leftOff_, &rightOn_, &rightOff_}) {
    q->AssignTexture(HXFuncGfx::gFuncGfx.GetTexture());
    q->SetDrawMode(hxquad::kReplace);
  }
}

void HXSeeker::OnDraw(GLWindow*, GLCamera*, long) {
  switch (GetState()) {
    case kNone:
      leftOff_.Draw();
      rightOff_.Draw();
      break;
    case kLeft:
      leftOn_.Draw();
      rightOff_.Draw();
      break;
    case kRight:
      leftOff_.Draw();
      rightOn_.Draw();
      break;
    default:
      break;
  }
}

bool HXSeeker::KeyStep(Step step, bool down, bool repeat) {
  if (step != kLess && step != kMore) return false;
  // A repeat is taken but does nothing, so a held key stays one press.
  if (repeat) return true;
  // A quarter and three quarters of the width fall clear of the split at half: 200 wide gives 50
  // and 150 around 100.
  const BiInt p(step == kLess ? HXDEF::hxseeker_width / 4 : HXDEF::hxseeker_width * 3 / 4, GetSize().y / 2);
  if (down)
    hxkeynav::PointerDown(this, p);
  else
    hxkeynav::PointerUp(this, p, true);
  return true;
}
