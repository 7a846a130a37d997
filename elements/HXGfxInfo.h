// HXGfxInfo — one of two tinted pictures, "gfxinfo" "off" while the server
// parameter is zero and "gfxinfo" "on" otherwise, each in the colour the
// description gives it ("color0", "color1"). It takes no gestures.
#pragma once

#include "elements/HXOnOffState.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXGfxInfo : public HXWListElement, public HXFuncObj {
 public:
  HXGfxInfo(GLWindow* parent, HXELEMENTDATA* element);

  bool GetState() const { return state_.On(); }
  // Tints of the zero-state and the non-zero-state picture.
  VRGBA GetColor0() const { return state_.Color(false); }
  VRGBA GetColor1() const { return state_.Color(true); }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  HXOnOffState state_;
  GLTex on_, off_;
};
