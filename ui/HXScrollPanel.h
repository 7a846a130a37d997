// HXScrollPanel — a plain window whose children scroll vertically like a list's
// rows. The owner creates the children and then calls UpdateScroll(), which takes
// them as the content, routes their pointer events to the panel and (re)creates
// the scroll indicator. The content's extent only grows.
#pragma once

#include "gl/GLWindow.h"
#include "ui/HXScroller.h"

class HXWScroll;

class HXScrollPanel : public GLWindow, public HXScroller::Host {
 public:
  HXScrollPanel(int w, int h, int x, int y, GLWindow* parent);

  void UpdateScroll();
  int GetExtent() const { return extent_; }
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

  static void _mouse_down_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user);
  static void _mouse_up_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user);
  static void _mouse_move_static(GLWindow* w, const BiInt& p, long held, void* user);
  static void _touch_down_static(GLWindow* w, long id, const BiInt& p, long f, void* user);
  static void _touch_up_static(GLWindow* w, long id, const BiInt& p, long f, void* user);
  static void _touch_move_static(GLWindow* w, long id, const BiInt& p, void* user);

  void ScrollTo(float y) override;
  bool ScrollCaptureBusy() override;
  void ScrollCapture(bool take) override;
  void ScrollRest() override;

 private:
  static BiInt toPanel(GLWindow* w, const BiInt& p);

  GLCamera* camera_ = nullptr;
  int extent_ = 0;
  HXWScroll* scroll_ = nullptr;
  HXScroller scroller_;
};
