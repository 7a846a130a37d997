#include "elements/HXSwitch.h"

#include "model/HXDEF.h"
#include "ui/HXFuncGfx.h"

// --- switch ---------------------------------------------------------------------

HXSwitch::HXSwitch(int onPart, int offPart, GLWindow* parent, HXELEMENTDATA* element)
    : HXPressableElement(onPart, offPart) {
  bindRecord(element);
  Create(RowWidth(onPart, offPart), HXDEF::hxswitch_height, parent);
}

HXSwitch::HXSwitch(GLWindow* parent, HXELEMENTDATA* element)
    : HXSwitch(HXFuncGfx::kSwitchOn, HXFuncGfx::kSwitchOff, parent, element) {}

HXSwitch::HXSwitch(int width, int height, int left, int top, GLWindow* parent)
    : HXPressableElement(HXFuncGfx::kSwitchOn, HXFuncGfx::kSwitchOff) {
  placedByRow_ = false;
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXSwitch::HXSwitch(int width, int height, int left, int top, HXData* data, GLWindow* parent)
    : HXPressableElement(HXFuncGfx::kSwitchOn, HXFuncGfx::kSwitchOff) {
  placedByRow_ = false;
  bind(data);
  Create(width, height, parent);
  SetPositionLT(left, top);
}

void HXSwitch::SetValue(bool v) {
  setValue(v);
  send(v);
}

void HXSwitch::toggle() {
  const bool v = !GetValue();
  setValue(v);
  send(v);
  if (event_) event_(v, eventUser_);
}

// --- power ------------------------------------------------------------------------

HXPower::HXPower(GLWindow* parent, HXELEMENTDATA* element)
    : HXSwitch(HXFuncGfx::kPowerOn, HXFuncGfx::kPowerOff, parent, element) {}

void HXPower::toggle() {
  const bool v = !GetValue();
  setValue(v);
  send(v);
}

// --- pulse ------------------------------------------------------------------------

HXPulse::HXPulse(GLWindow* parent, HXELEMENTDATA* element)
    : HXPressableElement(HXFuncGfx::kPulseOn, HXFuncGfx::kPulseOff) {
  bindRecord(element);
  Create(RowWidth(HXFuncGfx::kPulseOn, HXFuncGfx::kPulseOff), HXDEF::hxswitch_height, parent);
}

HXPulse::~HXPulse() {
  // A key destroyed while held (window closed, reload, logout) must not leave the
  // output on: the release it will never get is sent now.
  if (GetPressed()) rest();
}

void HXPulse::rest() {
  setValue(reverse_);
  send(reverse_);
}

void HXPulse::OnPressChanged(bool pressed) {
  // Held, the release comes back here and the list cannot scroll.
  SetCaptureEvents(pressed);
  if (!pressed) return rest();
  setValue(!reverse_);
  send(!reverse_);
}

void HXPulse::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  // Losing the capture (another window took it, this one was hidden) means the
  // release will never arrive here.
  if (GetPressed() && GLWindow::GetCaptureEventsWindow() != this) CancelPress();
  HXOnOff::OnDraw(sender, cam, arg);
}

void HXPulse::OnPointerUp(GLWindow* sender, const GLPointerEvent& e) {
  const bool held = GetPressed();
  HXPressableElement::OnPointerUp(sender, e);
  // Any mouse release puts the contact back at rest, even one of a button that
  // never pressed it: resending the rest value is always safe. A touch rests it
  // only through the press its release ends.
  if (!held && !e.IsTouch()) rest();
}
