// HXSlider — a dimmer: a bar with a cursor, value 0 to 1. The cursor is taken
// within a grab zone around it and dragged; the value goes to the server as a
// 4-byte float once, on release. The row builds it bound to its record; the RGB
// and schedule panels build it unbound and listen to its events. The keyboard
// moves it by 1 % (Left, Right, - and +), 10 % (Page Down, Page Up) or to its
// ends (Home, End); each step is committed and sent as a drag's release is.
#pragma once

#include <atomic>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "gl/GLTex.h"
#include "ui/HXDragAlong.h"
#include "ui/HXFuncObj.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWListElement.h"

class HXSlider : public HXDragAlong<HXWListElement>, public HXFuncObj, public HXKeyControl {
 public:
  typedef void (*ValueEvent)(float value, void* user);

  // A row's dimmer on entry 0 of the record's bindings.
  HXSlider(int width, int height, GLWindow* parent, HXELEMENTDATA* element);
  // A free-standing slider without binding at (left, top), value 0.
  HXSlider(int width, int height, int left, int top, GLWindow* parent);
  ~HXSlider() override;

  // Outside 0..1 (or NaN): ignored. Sends nothing, keeps the committed value.
  void SetValue(float v);
  void SetValueNoEvent(float v);
  // Takes v (0..1) as a committed step of the keyboard does: sent once, the
  // change event called. False outside 0..1 or while the pointer holds it.
  bool SetValueAsUser(float v);
  float GetValue() const { return value_.load(std::memory_order_relaxed); }
  float GetCommittedValue() const { return committed_.load(std::memory_order_relaxed); }
  bool GetGrabbed() const { return grabbed_; }
  // True while the change event of a keyboard step runs (an edit, as a drag
  // is, for an owner that tells edits from taps).
  bool StepByKey() const { return keyStep_; }
  HXData* GetBinding() const { return data_; }
  // Grab zone of the cursor in element pixels: [left, left + width] (exclusive).
  int GrabLeft() const;
  int GrabWidth() const { return grabWidth_; }

  void SetChangeValueEvent(ValueEvent fn, void* user) {
    change_ = fn;
    changeUser_ = user;
  }
  void SetChangingValueEvent(ValueEvent fn, void* user) {
    changing_ = fn;
    changingUser_ = user;
  }

  void CancelClick() override;
  bool KeyActivate(bool, bool) override { return false; }
  bool KeyStep(Step step, bool down, bool repeat) override;
  virtual void OnChangeValue(float) {}
  virtual void OnChangingValue(float) {}

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  virtual void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  void DragPress(int x) override;
  void DragMove(int x) override;
  void DragRelease() override;
  // The value as drawn: a server value outside 0..1 is shown at the nearest end.
  float shownValue() const;
  void buildFill(float v);

  HXData* data_ = nullptr;
  std::atomic<float> value_{0.0f};
  std::atomic<float> committed_{0.0f};
  bool keyStep_ = false;
  GLTex bar_, cursor_;
  GLObj fill_, edge_;
  float aspect_ = 1.0f;
  float cursorOrigin_ = 0.0f;  // cursor centre at value 0, scene units
  float cursorTravel_ = 0.0f;  // half the cursor's travel, scene units
  float fourPixels_ = 0.0f;
  float fillY_ = 0.0f;       // half height of the fill, scene units
  float builtFill_ = -1.0f;  // the value the fill mesh was built for
  int width_ = 0;
  int grabWidth_ = 0;
  bool grabbed_ = false;
  bool placedByRow_ = true;
  ValueEvent change_ = nullptr;
  void* changeUser_ = nullptr;
  ValueEvent changing_ = nullptr;
  void* changingUser_ = nullptr;
};
