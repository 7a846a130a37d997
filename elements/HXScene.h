// HXScene — a coloured key that triggers a scene on the server: every click
// sends the byte 1, even when the parameter already holds 1. It shows the
// "scene" "on" picture while pressed, and does not follow server changes.
#pragma once

#include "model/HXData.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXKeyNav.h"
#include "ui/HXPressable.h"

class HXScene : public HXPressableElement<>, public HXFuncObj, public HXKeyControl {
 public:
  HXScene(GLWindow* parent, HXELEMENTDATA* element);

  // The tint of both pictures (white without a colour in the description).
  VRGBA GetSceneColor() const { return color_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  void OnActivate() override;

 private:
  HXData* data_ = nullptr;
  VRGBA color_;
  GLTex on_, off_;
};
