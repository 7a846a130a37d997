// HXSwitch and HXPower — on/off elements toggled by a click; HXPulse — a
// momentary key that is "on" exactly while it is held.
#pragma once

#include "elements/HXOnOff.h"

class HXSwitch : public HXOnOff {
 public:
  typedef void (*SwitchEvent)(bool value, void* user);

  // A row's switch, bound to entry 0 of the record's bindings.
  HXSwitch(GLWindow* parent, HXELEMENTDATA* element);
  // A free-standing switch without binding (RGB and schedule panels).
  HXSwitch(int width, int height, int left, int top, GLWindow* parent);
  // A free-standing switch on a given binding.
  HXSwitch(int width, int height, int left, int top, HXData* data, GLWindow* parent);

  // Stores the value and sends it when bound.
  void SetValue(bool v);
  // Stores the value only.
  void SetValueNoEvent(bool v) { setValue(v); }
  void SetSwitchEvent(SwitchEvent fn, void* user) {
    event_ = fn;
    eventUser_ = user;
  }

  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseClick(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchClick(GLWindow* sender, long id, const BiInt& p) override;

 protected:
  HXSwitch(int onPart, int offPart, GLWindow* parent, HXELEMENTDATA* element);
  virtual void toggle();

 private:
  SwitchEvent event_ = nullptr;
  void* eventUser_ = nullptr;
};

class HXPower : public HXSwitch {
 public:
  HXPower(GLWindow* parent, HXELEMENTDATA* element);

 protected:
  void toggle() override;  // without the switch event
};

class HXPulse : public HXOnOff {
 public:
  HXPulse(GLWindow* parent, HXELEMENTDATA* element);
  ~HXPulse() override;
  bool Held() const { return held_; }

  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;

 private:
  void hold();
  void letGo();
  bool held_ = false;
};
