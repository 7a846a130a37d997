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
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerMove(GLWindow* sender, const GLPointerEvent& e) override;
  // The wheel over the area or any window inside it scrolls the area (with
  // Ctrl held it belongs to the program, not to the content).
  bool GetScrolls() const override { return true; }
  void OnMouseWheel(GLWindow* sender, const BiInt& p, long a, float delta, long mods) override;

  // Routing of the children's events into the area (user = the area).
  static void _pointer_down_static(GLWindow* w, const GLPointerEvent& e, void* user);
  static void _pointer_up_static(GLWindow* w, const GLPointerEvent& e, void* user);
  static void _pointer_move_static(GLWindow* w, const GLPointerEvent& e, void* user);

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
