// HXStepper — the body of the thermostat and the tuner: a value with minus and
// plus keys. A press steps once; holding the key repeats, driven by frames on
// the animation clock (ui/HXClock.h), not by a timer; the release sends the
// value once as a 4-byte float when it differs from the last value sent.
// Left (or -) holds the minus key and Right (or +) the plus key for as long as
// the keyboard's key is held, with the same repeat.
//
// Threads: presses, the repeat and drawing on the display thread
// (gl/GLWinMng.h), server values on the session's receive thread. The value, the key state and the text
// live under the element's own lock, which is never held while the binding's
// lock is taken, so a frame never reads a text that is being rewritten.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "elements/HXValueText.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "ui/HXFuncObj.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWListElement.h"

class HXStepper : public HXWListElement, public HXFuncObj, public HXKeyControl {
 public:
  enum { kNoKey = 0, kMinus = 1, kPlus = 2 };
  static constexpr uint32_t kRepeatDelay = 500;  // ms held before the repeat starts
  static constexpr uint32_t kRepeatPeriod = 82;  // ms between pairs of repeated steps
  static constexpr float kUnboundValue = 18.0f;

  ~HXStepper() override;

  float GetValue() const;
  float GetCommittedValue() const;
  float GetStep() const { return step_; }
  int GetKeyState() const;
  // Takes v as a release after stepping to it does: shown, and sent once
  // when it differs from the value sent last. False for a value that is no
  // number or while a key is held.
  bool SetValueAsUser(float v);
  // The text as the next frame draws it.
  std::wstring GetText() const;
  HXData* GetBinding() const { return data_; }

  void CancelClick() override;
  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;
  bool KeyActivate(bool, bool) override { return false; }
  bool KeyStep(Step step, bool down, bool repeat) override;

  virtual void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 protected:
  // `withUnit`: the text carries "°C" or "°F".
  HXStepper(GLWindow* parent, HXELEMENTDATA* element, float step, bool withUnit);

 private:
  void press(int x);
  void release();
  // One step of the held key; lock held.
  void stepLocked(int key);
  // Rewrites the text with the unit setting as it is now; lock held.
  void formatLocked();
  // The auto-repeat, once per frame while a key is held.
  void repeat();

  HXData* data_ = nullptr;
  GLTex plusOn_, plusOff_, minusOn_, minusOff_;
  GLText caption_;
  bool fontLoaded_ = false;
  float textX_ = 0.0f;
  const bool withUnit_;
  const float step_;
  // The keys beside the value, or (`stacked`) under it: a row too narrow to
  // leave its title readable room beside the wide layout stacks them.
  static int stepperWidth(bool stacked);
  static bool stackedIn(const GLWindow* row);
  const bool stacked_;
  const int width_;
  const int splitX_;
  float textY_ = 0.015f;

  mutable std::mutex lock_;
  float value_ = kUnboundValue;
  float committed_ = kUnboundValue;
  wchar_t text_[kHXValueTextSize] = {0};
  int textUnit_ = -1;  // the unit setting the text was written with
  int key_ = kNoKey;
  bool held_ = false;
  uint32_t pressTime_ = 0;
  bool marked_ = false;
  uint32_t mark_ = 0;
};

// A set-point in degrees Celsius, shown in the unit of the settings; the step
// comes from the description ("step"), 0.1 without one.
class HXThermo : public HXStepper {
 public:
  HXThermo(GLWindow* parent, HXELEMENTDATA* element);
  static float StepOf(const HXELEMENTDATA* element);
};

// The same stepper with a bare number (no unit sign) and a fixed step of 0.1;
// the Fahrenheit setting still converts what it shows.
class HXTuner : public HXStepper {
 public:
  HXTuner(GLWindow* parent, HXELEMENTDATA* element);
};
