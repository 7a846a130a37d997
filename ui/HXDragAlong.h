// HXDragAlong — the pointer routing of controls dragged along their width (a
// dimmer, the lamp's hue strip and saturation bar): the primary mouse button
// or a touch starts a drag at x, moves follow it, and any release (whatever
// the button) ends it. Each control keeps its own rules for what a press
// grabs, what a move changes and what a release reports.
//
// HXDragAlong<Base> sits on any window base: GLWindow for the lamp's bars,
// HXWListElement for a row's control.
#pragma once

#include <type_traits>

#include "gl/GLWindow.h"

template <class Base>
class HXDragAlong : public Base {
  static_assert(std::is_base_of<GLWindow, Base>::value, "a dragged control is a window");

 public:
  using Base::Base;

  void OnPointerDown(GLWindow*, const GLPointerEvent& e) override {
    if (e.IsPrimary()) DragPress(e.point.x);
  }
  void OnPointerMove(GLWindow*, const GLPointerEvent& e) override { DragMove(e.point.x); }
  void OnPointerUp(GLWindow*, const GLPointerEvent&) override { DragRelease(); }

 protected:
  // x in the control's own pixels.
  virtual void DragPress(int x) = 0;
  virtual void DragMove(int x) = 0;
  virtual void DragRelease() = 0;
};
