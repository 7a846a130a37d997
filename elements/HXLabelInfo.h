// HXLabelInfo — one of two coloured texts from the description, "text0" in
// "color0" while the server parameter is zero and "text1" in "color1"
// otherwise, right-aligned in its row. It takes no gestures.
#pragma once

#include <string>

#include "elements/HXOnOffState.h"
#include "gl/GLText.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXLabelInfo : public HXWListElement, public HXFuncObj {
 public:
  HXLabelInfo(GLWindow* parent, HXELEMENTDATA* element);

  bool GetState() const { return state_.On(); }
  // The texts from the description (the euro sign as U+20AC).
  const std::wstring& GetText(bool state) const { return state ? text1_ : text0_; }
  VRGBA GetColor(bool state) const { return state_.Color(state); }
  float GetTextX(bool state) const { return state ? x1_ : x0_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  HXOnOffState state_;
  bool hasParam_ = false;
  // Copied from the parameter block at construction; read-only afterwards.
  std::wstring text0_, text1_;
  // Display thread only.
  std::wstring font0_, font1_;  // font codes
  GLText render0_, render1_;
  bool fontLoaded_ = false;
  float x0_ = 0.0f, x1_ = 0.0f;
};
