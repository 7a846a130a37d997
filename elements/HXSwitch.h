// HXSwitch and HXPower — on/off elements toggled by a click; HXPulse — a
// momentary key that is "on" exactly while it is held. Space or Return acts
// on them as the primary button does (HXKeyControl's default).
#pragma once

#include "elements/HXOnOff.h"
#include "ui/HXKeyNav.h"
#include "ui/HXPressable.h"

class HXSwitch : public HXPressableElement<HXOnOff>, public HXKeyControl {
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

 protected:
  HXSwitch(int onPart, int offPart, GLWindow* parent, HXELEMENTDATA* element);
  void OnActivate() override { toggle(); }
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

// The contact follows the press itself, not the click: on while pressed.
class HXPulse : public HXPressableElement<HXOnOff>, public HXKeyControl {
 public:
  HXPulse(GLWindow* parent, HXELEMENTDATA* element);
  ~HXPulse() override;
  bool Held() const { return GetPressed(); }

  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;

 protected:
  void OnPressChanged(bool pressed) override;

 private:
  void rest();
};
