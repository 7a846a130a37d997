// HXSeeker — two keys (left and right), each pulsing its own parameter: a click
// sends one byte of value 1 on that key's binding, every time, even when the
// stored value is already 1. It has no server state to show.
#pragma once

#include <atomic>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXKeyNav.h"
#include "ui/HXPressable.h"

// The keyboard: Left is the left key (back), Right the right key (forward),
// each pressed with the key and clicked with its release.
class HXSeeker : public HXPressableElement<>, public HXFuncObj, public HXKeyControl {
 public:
  enum { kNone = 0, kLeft = 1, kRight = 2 };

  // Bound only when the record has two bindings that both name a parameter.
  HXSeeker(GLWindow* parent, HXELEMENTDATA* element);

  int GetState() const { return state_.load(std::memory_order_relaxed); }
  HXData* GetLeftBinding() const { return left_; }
  HXData* GetRightBinding() const { return right_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  bool KeyActivate(bool, bool) override { return false; }
  bool KeyStep(Step step, bool down, bool repeat) override;

 protected:
  // The press picks the key (by where it went down); the click sends on it.
  void OnPressChanged(bool pressed) override;
  void OnActivate() override;

 private:
  HXData* left_ = nullptr;
  HXData* right_ = nullptr;
  GLTex leftOn_, leftOff_, rightOn_, rightOff_;
  std::atomic<int> state_{kNone};
};
