// HXSeeker — two keys (left and right), each pulsing its own parameter: a click
// sends one byte of value 1 on that key's binding, every time, even when the
// stored value is already 1. It has no server state to show.
#pragma once

#include <atomic>

#include "app/model/HXData.h"
#include "app/model/HXInterface.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXSeeker : public HXWListElement, public HXFuncObj {
 public:
  enum { kNone = 0, kLeft = 1, kRight = 2 };

  // Bound only when the record has two bindings that both name a parameter.
  HXSeeker(GLWindow* parent, HXELEMENTDATA* element);

  int GetState() const { return state_.load(std::memory_order_relaxed); }
  HXData* GetLeftBinding() const { return left_; }
  HXData* GetRightBinding() const { return right_; }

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
  void press(int x);
  void letGo();
  void click();

  HXData* left_ = nullptr;
  HXData* right_ = nullptr;
  GLTex leftOn_, leftOff_, rightOn_, rightOff_;
  std::atomic<int> state_{kNone};
};
