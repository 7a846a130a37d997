#include "elements/HXSwitch.h"

#include "app/model/HXDEF.h"
#include "ui/HXFuncGfx.h"

// --- switch ---------------------------------------------------------------------

HXSwitch::HXSwitch(int onPart, int offPart, GLWindow* parent, HXELEMENTDATA* element) : HXOnOff(onPart, offPart) {
  bindRecord(element);
  Create(HXDEF::hxswitch_width, HXDEF::hxswitch_height, parent);
}

HXSwitch::HXSwitch(GLWindow* parent, HXELEMENTDATA* element)
    : HXSwitch(HXFuncGfx::kSwitchOn, HXFuncGfx::kSwitchOff, parent, element) {}

HXSwitch::HXSwitch(int width, int height, int left, int top, GLWindow* parent)
    : HXOnOff(HXFuncGfx::kSwitchOn, HXFuncGfx::kSwitchOff) {
  placedByRow_ = false;
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXSwitch::HXSwitch(int width, int height, int left, int top, HXData* data, GLWindow* parent)
    : HXOnOff(HXFuncGfx::kSwitchOn, HXFuncGfx::kSwitchOff) {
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

void HXSwitch::OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt&, long) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) armed_ = true;
}
void HXSwitch::OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) { armed_ = false; }
void HXSwitch::OnMouseClick(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) {
  if (armed_) toggle();
}
void HXSwitch::OnTouchDown(GLWindow*, long, const BiInt&, long) { armed_ = true; }
void HXSwitch::OnTouchUp(GLWindow*, long, const BiInt&, long) { armed_ = false; }
void HXSwitch::OnTouchClick(GLWindow*, long, const BiInt&) {
  if (armed_) toggle();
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

HXPulse::HXPulse(GLWindow* parent, HXELEMENTDATA* element) : HXOnOff(HXFuncGfx::kPulseOn, HXFuncGfx::kPulseOff) {
  bindRecord(element);
  Create(HXDEF::hxswitch_width, HXDEF::hxswitch_height, parent);
}

HXPulse::~HXPulse() {
  // A key destroyed while held (window closed, reload, logout) must not leave the
  // output on: the release it will never get is sent now.
  if (held_) {
    held_ = false;
    setValue(reverse_);
    send(reverse_);
  }
}

void HXPulse::hold() {
  SetCaptureEvents(true);  // the release comes back here; the list cannot scroll
  held_ = true;
  setValue(!reverse_);
  send(!reverse_);
}

void HXPulse::letGo() {
  SetCaptureEvents(false);
  held_ = false;
  setValue(reverse_);
  send(reverse_);
}

void HXPulse::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  // Losing the capture (another window took it, this one was hidden) means the
  // release will never arrive here.
  if (held_ && GLWindow::GetCaptureEventsWindow() != this) letGo();
  HXOnOff::OnDraw(sender, cam, arg);
}

void HXPulse::OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt&, long) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) hold();
}
void HXPulse::OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) { letGo(); }
void HXPulse::OnTouchDown(GLWindow*, long, const BiInt&, long) { hold(); }
void HXPulse::OnTouchUp(GLWindow*, long, const BiInt&, long) { letGo(); }
