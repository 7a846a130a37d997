// HXStaleMark — laid over the control of a list row: while any of the row's
// bindings holds a stale value (the link went down and the value has not been
// read again since), the control shows dimmed under a dark veil, with a small
// light mark in its corner; otherwise it draws nothing. It takes no pointer.
// Display thread, like every window.
#pragma once

#include "gl/GLObj.h"
#include "gl/GLWindow.h"
#include "model/HXInterface.h"

class HXStaleMark : public GLWindow {
 public:
  // Covers w × h at (x, y) of `parent`, for the bindings of `element`.
  HXStaleMark(const HXELEMENTDATA* element, int w, int h, int x, int y, GLWindow* parent);
  // Whether a binding of the element is stale now.
  bool Stale() const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  bool GetTakesPointer() const override { return false; }

 private:
  const HXELEMENTDATA* element_;
  GLObj veil_, mark_;
};
