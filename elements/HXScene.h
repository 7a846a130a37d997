// HXScene — a coloured key that triggers a scene on the server: every click
// sends the byte 1, even when the parameter already holds 1. It shows the
// "scene" "on" picture while pressed, and does not follow server changes.
#pragma once

#include <atomic>

#include "app/model/HXData.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXScene : public HXWListElement, public HXFuncObj {
 public:
  HXScene(GLWindow* parent, HXELEMENTDATA* element);

  bool GetPressed() const { return pressed_; }
  // The tint of both pictures (white without a colour in the description).
  VRGBA GetSceneColor() const { return color_; }
  void CancelClick() override;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseClick(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchClick(GLWindow* sender, long id, const BiInt& p) override;

 private:
  void press();
  void release();
  void trigger();

  HXData* data_ = nullptr;
  VRGBA color_;
  GLTex on_, off_;
  std::atomic<bool> pressed_{false};  // drawn on the display thread
};
