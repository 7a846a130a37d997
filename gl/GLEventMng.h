// GLEventMng — the single entry point for user input.
//
// The platform layer converts each of its events (pixels, top-left origin, y down)
// and calls one of the entry points below on its event thread. An entry point only
// queues the event (with copies of its texts) and wakes the display thread; the
// display thread drains the queue at the start of its round (DispatchQueued, from
// GLWinMng::RunQueued and the window pass) and dispatches each event there: first
// to the application-wide callback of its kind, if one is set, then to the window
// manager, which routes it to a window (under the pointer, the capture window or
// the focus window). See the thread rule in gl/GLWinMng.h.
//
// The queue is first in, first out, also for events queued while dispatching (the
// virtual keyboard injects keys from a handler): they are dispatched after the one
// being handled, in the same drain. On the UI thread outside a drain (a test that
// plays the display thread, a timer's job) an entry point drains the queue at once,
// so such a caller sees the event handled when the call returns.
//
// The same entry points serve synthetic input. The targeted Send* forms skip
// routing: they deliver straight to one window, on the display thread too, and only
// while that window is still registered when its turn comes.
//
// Key and wheel events carry the modifier mask held with them (vKEY::vKM_*); the
// wheel's delta is in notches, positive up, and keeps a touchpad's fractions.
// The application-wide key and wheel callbacks see every such event before any
// window does: that is where program-wide keys (Ctrl+Q, full screen, the stage
// scale with Ctrl) are caught; they return true when they used the event, which
// then reaches no window.
//
// Callbacks are configured before input starts (display thread, or before the
// loop runs); only the queue is shared between threads, under its own mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "gl/GLTypes.h"

class GLWindow;

class GLEventMng {
 public:
  typedef void (*MouseButtonEvent)(vKEY_MOUSE::vMBUTTON button, const BiInt& point, long flags, void* user);
  typedef void (*MouseMoveEvent)(const BiInt& point, long heldButton, void* user);
  typedef bool (*MouseWheelEvent)(const BiInt& point, long a, float delta, long mods, void* user);
  typedef void (*TouchEvent)(long id, const BiInt& point, long flags, void* user);
  typedef void (*TouchMoveEvent)(long id, const BiInt& point, void* user);
  typedef bool (*KeyEvent)(unsigned long code, const char* text, const wchar_t* wideText, long mods, void* user);
  typedef void (*RawEvent)(void* user);

  GLEventMng() = default;
  GLEventMng(const GLEventMng&) = delete;
  GLEventMng& operator=(const GLEventMng&) = delete;

  // Application-wide callbacks, called on the display thread before the routing;
  // each replaces the previous one of its kind. Display thread, or before the loop runs.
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

  // Entry points, called by the platform layer: each queues its event. Any thread.
  void _fireMouseDown(vKEY_MOUSE::vMBUTTON button, const BiInt& point, long flags);
  void _fireMouseUp(vKEY_MOUSE::vMBUTTON button, const BiInt& point, long flags);
  void _fireMouseMove(const BiInt& point, long heldButton);
  void _fireMouseWheel(const BiInt& point, long a, float delta, long mods = 0);
  void _fireTouchDown(long id, const BiInt& point, long flags);
  void _fireTouchUp(long id, const BiInt& point, long flags);
  void _fireTouchMove(long id, const BiInt& point);
  void _fireKeyDown(unsigned long code, const char* text, const wchar_t* wideText, long mods = 0);
  void _fireKeyUp(unsigned long code, const char* text, const wchar_t* wideText, long mods = 0);

  // Injection through the normal routing: identical to the entry points. Any thread.
  void SendMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) { _fireMouseDown(b, p, flags); }
  void SendMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) { _fireMouseUp(b, p, flags); }
  void SendMouseMove(const BiInt& p, long held) { _fireMouseMove(p, held); }
  void SendMouseWheel(const BiInt& p, long a, float delta, long mods = 0) { _fireMouseWheel(p, a, delta, mods); }
  void SendTouchDown(long id, const BiInt& p, long flags) { _fireTouchDown(id, p, flags); }
  void SendTouchUp(long id, const BiInt& p, long flags) { _fireTouchUp(id, p, flags); }
  void SendTouchMove(long id, const BiInt& p) { _fireTouchMove(id, p); }
  void SendKeyDown(unsigned long code, const char* t, const wchar_t* w, long mods = 0) {
    _fireKeyDown(code, t, w, mods);
  }
  void SendKeyUp(unsigned long code, const char* t, const wchar_t* w, long mods = 0) { _fireKeyUp(code, t, w, mods); }

  // Targeted injection, queued like the rest: when its turn comes it is delivered
  // straight to `window` (its handler, then its callback) with the point unchanged,
  // if that very window is still registered, created and not being destroyed;
  // dropped otherwise. No hit test, focus, capture or click detection takes part.
  // Any thread (the window is named by its Id() while queued, so a later window at
  // the same address never gets it).
  void SendMouseDown(GLWindow* window, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void SendMouseUp(GLWindow* window, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void SendMouseMove(GLWindow* window, const BiInt& p, long held);
  void SendMouseWheel(GLWindow* window, const BiInt& p, long a, float delta, long mods = 0);
  void SendTouchDown(GLWindow* window, long id, const BiInt& p, long flags);
  void SendTouchUp(GLWindow* window, long id, const BiInt& p, long flags);
  void SendTouchMove(GLWindow* window, long id, const BiInt& p);
  void SendKeyDown(GLWindow* window, unsigned long code, const char* t, const wchar_t* w, long mods = 0);
  void SendKeyUp(GLWindow* window, unsigned long code, const char* t, const wchar_t* w, long mods = 0);

  // Dispatches every queued event, including those queued meanwhile, in order.
  // Display thread (or a test that plays it, with no display loop running).
  void DispatchQueued();
  // Events waiting. Any thread.
  size_t QueuedCount();

  // The platform runs its own event loop. Any thread.
  int RunWindowLoop() { return 0; }

 private:
  enum class Kind : uint8_t {
    kMouseDown,
    kMouseUp,
    kMouseMove,
    kMouseWheel,
    kTouchDown,
    kTouchUp,
    kTouchMove,
    kKeyDown,
    kKeyUp
  };
  struct Event {
    Kind kind = Kind::kMouseMove;
    GLWindow* target = nullptr;  // targeted forms: the window and its id
    uint64_t targetId = 0;
    vKEY_MOUSE::vMBUTTON button{};
    BiInt point;
    long id = 0;         // touch id
    long flags = 0;      // flags, held button, or the wheel's `a`
    float delta = 0.0f;  // the wheel's
    long mods = 0;       // keys and the wheel
    unsigned long code = 0;
    bool hasText = false, hasWide = false;
    std::string text;
    std::wstring wide;
  };
  static Event keyEvent(Kind kind, unsigned long code, const char* text, const wchar_t* wide, long mods);
  void enqueue(Event e);
  // Names the target by its id; false when it is not registered now.
  static bool target(Event& e, GLWindow* w);
  void dispatch(const Event& e);
  void deliverTargeted(const Event& e);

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

  std::mutex queueLock_;
  std::deque<Event> queue_;  // under queueLock_
};
