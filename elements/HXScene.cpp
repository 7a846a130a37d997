#include "elements/HXScene.h"

#include "model/HXDEF.h"
#include "elements/HXParamBlock.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXQuad.h"

HXScene::HXScene(GLWindow* parent, HXELEMENTDATA* element) : HXPressableElement(kControl) {
  SetCanFocus(false);
  if (element && element->data && element->data_count > 0) data_ = element->data[0];
  // The builder stores a colour written RRGGBB as the bytes BB, GG, RR (then
  // 255); read it the way the information elements read theirs, so that
  // "ff8000" shows orange.
  if (data_) hxparam::Color(element->param, element->param_size, 0, color_);
  Create(HXDEF::hxwinscene_width, HXDEF::hxwinscene_height, parent);
}

void HXScene::OnCreate(GLWindow*, GLCamera*) {
  if (!HXFuncObj::Init(this)) return;
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  const uint32_t* off = HXFuncGfx::gGfxData[HXFuncGfx::kSceneOff];
  const float w = static_cast<float>(off[2] - off[0]) * a / static_cast<float>(s.x);
  const float h = static_cast<float>(off[3] - off[1]) / static_cast<float>(s.y);
  const float c = a - w - 2.0f * HXDEF::hxfunc_right * a / static_cast<float>(s.x);
  hxquad::Rect(off_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kSceneOff]));
  hxquad::Rect(on_, c - w, -h, c + w, h, hxquad::Tex(HXFuncGfx::gGfxTexData[HXFuncGfx::kSceneOn]));
  const unsigned tex = HXFuncGfx::gFuncGfx.GetTexture();
  for (GLTex* q : {&on_, &off_}) {
    q->AssignTexture(tex);
    q->SetColor(&color_);  // modulating: the scene's colour shows
  }
}

// The "on" picture shows exactly while the key is pressed.
void HXScene::OnDraw(GLWindow*, GLCamera*, long) {
  if (GetPressed())
    on_.Draw();
  else
    off_.Draw();
}

void HXScene::OnActivate() {
  const unsigned char one = 1;
  // Forced: a scene already at 1 must still reach the server.
  if (data_) data_->SetDataUser(&one, 1, true);
}
