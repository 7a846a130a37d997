#include "ui/HXPressable.h"

namespace hxpress {

bool Presses(vKEY_MOUSE::vMBUTTON b) {
  return b == vKEY_MOUSE::vMB_PRIMARY;
}

void ClickCallbacks::SetMouse(GLWindow::MouseButtonEvent fn, void* user) {
  mouse_ = fn;
  mouseUser_ = user;
}

void ClickCallbacks::SetTouch(GLWindow::TouchPointEvent fn, void* user) {
  touch_ = fn;
  touchUser_ = user;
}

void ClickCallbacks::FireMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) const {
  if (mouse_) mouse_(w, b, p, flags, mouseUser_);
}

void ClickCallbacks::FireTouch(GLWindow* w, long id, const BiInt& p) const {
  if (touch_) touch_(w, id, p, touchUser_);
}

}  // namespace hxpress
