/*
 * Lays out two pictures in the same place once, in OnCreate, and lets OnDraw pick one by the
 * current state, so a server change needs no new geometry.
 */
#include "elements/HXGfxInfo.h"

#include "model/HXDEF.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

HXGfxInfo::HXGfxInfo(GLWindow* parent, HXELEMENTDATA* element) : HXWListElement(kControl), state_(element) {
  SetCanFocus(false);
  Create(HXDEF::hxswitch_width, HXDEF::hxswitch_height, parent);
}

void HXGfxInfo::OnCreate(GLWindow*, GLCamera*) {
  if (!HXFuncObj::Init(this)) return;
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  const uint32_t* off = HXFuncGfx::gGfxData[HXFuncGfx::kGfxInfoOff];
  // Half the picture's width in scene units: 32 pixels in an element 128 wide with aspect 4 give
  // 1, so the quad is 2 of the 8 units wide.
  const float w = static_cast<float>(off[2] - off[0]) * a / static_cast<float>(s.x);
  const float h = static_cast<float>(off[3] - off[1]) / static_cast<float>(s.y);
  // Puts the quad's right edge hxfunc_right pixels inside the element's right edge. Both pictures
  // use this centre and the off picture's size.
  const float c = a - w - 2.0f * HXDEF::hxfunc_right * a / static_cast<float>(s.x);
  hxquad::Rect(off_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kGfxInfoOff]));
  hxquad::Rect(on_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kGfxInfoOn]));
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();
  off_.AssignTexture(tex);
  on_.AssignTexture(tex);
  // The default (modulating) mode, so the tints show.
  off_.SetColor(&state_.Color(false));
  on_.SetColor(&state_.Color(true));
}

void HXGfxInfo::OnDraw(GLWindow*, GLCamera*, long) {
  if (GetState())
    on_.Draw();
  else
    off_.Draw();
}
