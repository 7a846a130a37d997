// HXScrollArea — a window whose children scroll vertically: drags, sweeps and
// bounces (HXScroller) move the window's camera, never the children, and a
// fading indicator (HXWScroll) shows where the view is. The children's pointer
// events are routed into the area as well, so a press on a child both arms
// the child and starts the area's scrolling.
//
// The list window (HXWList) and the plain panel (HXScrollPanel) build on it;
// they differ in how their content is laid out and where a child's point lies.
#pragma once

#include "gl/GLWindow.h"
#include "ui/HXScroller.h"

class HXWScroll;

class HXScrollArea : public GLWindow, public HXScroller::Host {
 public:
  HXWScroll* GetScroll() const { return scroll_; }
  HXScroller& Scroller() { return scroller_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseMove(GLWindow* sender, const BiInt& p, long held) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchMove(GLWindow* sender, long id, const BiInt& p) override;

  // Routing of the children's events into the area (user = the area).
  static void _mouse_down_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user);
  static void _mouse_up_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user);
  static void _mouse_move_static(GLWindow* w, const BiInt& p, long held, void* user);
  static void _touch_down_static(GLWindow* w, long id, const BiInt& p, long f, void* user);
  static void _touch_up_static(GLWindow* w, long id, const BiInt& p, long f, void* user);
  static void _touch_move_static(GLWindow* w, long id, const BiInt& p, void* user);

  // HXScroller::Host
  void ScrollTo(float y) override;
  bool ScrollCaptureBusy() override;
  void ScrollCapture(bool take) override;
  void ScrollRest() override;

 protected:
  HXScrollArea() { scroller_.SetHost(this); }

  // Sends a child's pointer events to the area too.
  void RouteEvents(GLWindow* child);
  // A child's point in the area's coordinates; a child directly inside the area
  // by default.
  virtual BiInt ToArea(GLWindow* child, const BiInt& p) const;
  // (Re)makes the indicator in `holder`, beside the area's right edge, for
  // `extent` pixels of content, and tells the scroller the content's height.
  void MakeIndicator(GLWindow* holder, int extent);

  HXScroller scroller_;

 private:
  GLCamera* camera_ = nullptr;
  HXWScroll* scroll_ = nullptr;
};
