// GLEventMng — the single entry point for user input.
//
// The platform layer converts each of its events (pixels, top-left origin, y down)
// and calls one of the entry points below on its event thread. Each entry point
// first offers the event to the application-wide callback of its kind, if one is
// set, and then hands it to the window manager, which routes it to a window
// (under the pointer, the capture window or the focus window).
//
// The same entry points serve synthetic input (the virtual keyboard injects keys
// here). The targeted Send* forms skip routing altogether: they deliver straight to
// one window, and only while that window is still registered.
//
// Callbacks are configured before input starts; the manager keeps no state that
// changes afterwards, so it takes no lock of its own.
#pragma once

#include "gl/GLTypes.h"

class GLWindow;

class GLEventMng {
 public:
  typedef void (*MouseButtonEvent)(vKEY_MOUSE::vMBUTTON button, const BiInt& point, long flags, void* user);
  typedef void (*MouseMoveEvent)(const BiInt& point, long heldButton, void* user);
  typedef void (*MouseWheelEvent)(const BiInt& point, long a, long delta, void* user);
  typedef void (*TouchEvent)(long id, const BiInt& point, long flags, void* user);
  typedef void (*TouchMoveEvent)(long id, const BiInt& point, void* user);
  typedef void (*KeyEvent)(unsigned long code, const char* text, const wchar_t* wideText, void* user);
  typedef void (*RawEvent)(void* user);

  GLEventMng() = default;
  GLEventMng(const GLEventMng&) = delete;
  GLEventMng& operator=(const GLEventMng&) = delete;

  // Application-wide callbacks; each replaces the previous one of its kind.
  void SetMouseDownEvent(MouseButtonEvent fn, void* user) { mouseDown_ = {fn, user}; }
  void SetMouseUpEvent(MouseButtonEvent fn, void* user) { mouseUp_ = {fn, user}; }
  void SetMouseMoveEvent(MouseMoveEvent fn, void* user) { mouseMove_ = {fn, user}; }
  void SetMouseWheelEvent(MouseWheelEvent fn, void* user) { mouseWheel_ = {fn, user}; }
  void SetTouchDownEvent(TouchEvent fn, void* user) { touchDown_ = {fn, user}; }
  void SetTouchUpEvent(TouchEvent fn, void* user) { touchUp_ = {fn, user}; }
  void SetTouchMoveEvent(TouchMoveEvent fn, void* user) { touchMove_ = {fn, user}; }
  void SetKeyDownEvent(KeyEvent fn, void* user) { keyDown_ = {fn, user}; }
  void SetKeyUpEvent(KeyEvent fn, void* user) { keyUp_ = {fn, user}; }
  // Stored for completeness; no platform event maps to it.
  void SetRawEvent(RawEvent fn, void* user) { raw_ = {fn, user}; }

  // Entry points, called by the platform layer.
  void _fireMouseDown(vKEY_MOUSE::vMBUTTON button, const BiInt& point, long flags);
  void _fireMouseUp(vKEY_MOUSE::vMBUTTON button, const BiInt& point, long flags);
  void _fireMouseMove(const BiInt& point, long heldButton);
  void _fireMouseWheel(const BiInt& point, long a, long delta);
  void _fireTouchDown(long id, const BiInt& point, long flags);
  void _fireTouchUp(long id, const BiInt& point, long flags);
  void _fireTouchMove(long id, const BiInt& point);
  void _fireKeyDown(unsigned long code, const char* text, const wchar_t* wideText);
  void _fireKeyUp(unsigned long code, const char* text, const wchar_t* wideText);

  // Injection through the normal routing: identical to the entry points.
  void SendMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) { _fireMouseDown(b, p, flags); }
  void SendMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) { _fireMouseUp(b, p, flags); }
  void SendMouseMove(const BiInt& p, long held) { _fireMouseMove(p, held); }
  void SendMouseWheel(const BiInt& p, long a, long delta) { _fireMouseWheel(p, a, delta); }
  void SendTouchDown(long id, const BiInt& p, long flags) { _fireTouchDown(id, p, flags); }
  void SendTouchUp(long id, const BiInt& p, long flags) { _fireTouchUp(id, p, flags); }
  void SendTouchMove(long id, const BiInt& p) { _fireTouchMove(id, p); }
  void SendKeyDown(unsigned long code, const char* t, const wchar_t* w) { _fireKeyDown(code, t, w); }
  void SendKeyUp(unsigned long code, const char* t, const wchar_t* w) { _fireKeyUp(code, t, w); }

  // Targeted injection: delivered straight to `window` (its handler, then its
  // callback) with the point unchanged, while the window is registered; dropped
  // otherwise. No hit test, focus, capture or click detection takes part. Delivery
  // happens under the window manager's lock, so the display pass cannot delete the
  // window between the check and the handler.
  void SendMouseDown(GLWindow* window, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void SendMouseUp(GLWindow* window, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void SendMouseMove(GLWindow* window, const BiInt& p, long held);
  void SendMouseWheel(GLWindow* window, const BiInt& p, long a, long delta);
  void SendTouchDown(GLWindow* window, long id, const BiInt& p, long flags);
  void SendTouchUp(GLWindow* window, long id, const BiInt& p, long flags);
  void SendTouchMove(GLWindow* window, long id, const BiInt& p);
  void SendKeyDown(GLWindow* window, unsigned long code, const char* t, const wchar_t* w);
  void SendKeyUp(GLWindow* window, unsigned long code, const char* t, const wchar_t* w);

  // The platform runs its own event loop.
  int RunWindowLoop() { return 0; }

 private:
  template <typename Fn>
  struct Slot {
    Fn fn = nullptr;
    void* user = nullptr;
  };
  Slot<MouseButtonEvent> mouseDown_, mouseUp_;
  Slot<MouseMoveEvent> mouseMove_;
  Slot<MouseWheelEvent> mouseWheel_;
  Slot<TouchEvent> touchDown_, touchUp_;
  Slot<TouchMoveEvent> touchMove_;
  Slot<KeyEvent> keyDown_, keyUp_;
  Slot<RawEvent> raw_;
};
