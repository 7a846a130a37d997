/*
 * Keeps the owner's mouse, touch and pointer click callbacks, each beside its user pointer, and
 * replays an activating click to them.
 */
#include "ui/HXPressable.h"

namespace hxpress {

void ClickCallbacks::SetMouse(GLWindow::MouseButtonEvent fn, void* user) {
  mouse_ = fn;
  mouseUser_ = user;
}

void ClickCallbacks::SetTouch(GLWindow::TouchPointEvent fn, void* user) {
  touch_ = fn;
  touchUser_ = user;
}

void ClickCallbacks::SetPointer(GLWindow::PointerEvent fn, void* user) {
  pointer_ = fn;
  pointerUser_ = user;
}

void ClickCallbacks::Fire(GLWindow* w, const GLPointerEvent& e) const {
  // A touch with no touch callback does not fall back to the mouse one.
  if (e.IsTouch()) {
    if (touch_) touch_(w, e.id, e.point, touchUser_);
  } else if (mouse_) {
    mouse_(w, e.button, e.point, e.flags, mouseUser_);
  }
  if (pointer_) pointer_(w, e, pointerUser_);
}

}  // namespace hxpress
