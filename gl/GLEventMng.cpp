/*
 * Turns input calls into Event records, queues them and hands them out one at a time. A _fire* or
 * Send* call fills a record, enqueue appends it, DispatchQueued takes it off again and dispatch
 * chooses by targetId: 0 means the callback of its kind and then the window manager, another value
 * means one window, through deliverTargeted. A targeted form has to pass target() before enqueue,
 * since that is where the id is set. queueLock_ guards the queue and is not held while handlers
 * run; the window manager's mutex guards window lookups.
 */
#include "gl/GLEventMng.h"

#include <utility>

#include "base/VRedraw.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"

namespace {
// Depth of DispatchQueued on this thread: an event queued by a handler waits
// for its turn in the drain under way instead of starting a nested one.
thread_local int tDispatching = 0;
}  // namespace

// hasText and hasWide keep a null pointer apart from an empty string, which the string members
// alone could not do: "" reaches the handler as "", null as null.
GLEventMng::Event GLEventMng::keyEvent(Kind kind, unsigned long code, const char* text, const wchar_t* wide,
                                       long mods) {
  Event e;
  e.kind = kind;
  e.code = code;
  e.mods = mods;
  // Copies: the caller's buffers are gone by the time the display thread
  // dispatches; a null pointer stays null.
  if (text) {
    e.hasText = true;
    e.text = text;
  }
  if (wide) {
    e.hasWide = true;
    e.wide = wide;
  }
  return e;
}

// On the UI thread with no drain under way, the call returns only once the queue has run empty, so
// events that other threads queued earlier are handled first. From inside a handler it just
// appends, and the running drain picks the event up.
void GLEventMng::enqueue(Event e) {
  {
    // The inner block ends this lock before DispatchQueued, which locks the same non-recursive
    // mutex and would deadlock.
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(std::move(e));
  }
  if (GLWinMng::OnUiThread() && tDispatching == 0)
    DispatchQueued();
  else
    VRedraw::Wake();  // the display thread drains it in its next round
}

// A snapshot: other threads may add events right after. An event being dispatched has already left
// the queue and is not counted.
size_t GLEventMng::QueuedCount() {
  std::lock_guard<std::mutex> lock(queueLock_);
  return queue_.size();
}

// Takes one event per pass, so events added by handlers line up behind those already waiting. With
// A and B queued and A's handler firing C, the passes handle A, B, C. The loop ends only when a
// pass finds the queue empty.
void GLEventMng::DispatchQueued() {
  // Raised before the first handler runs, so that enqueue sees a drain under way. It is a count
  // and not a flag: if a handler calls DispatchQueued itself, the inner call brings it from 2 back
  // to 1 and the outer drain still shows.
  ++tDispatching;
  for (;;) {
    Event e;
    {
      // Held for the pop alone: a handler run under it would deadlock as soon as it queued an
      // event.
      std::lock_guard<std::mutex> lock(queueLock_);
      if (queue_.empty()) break;
      e = std::move(queue_.front());
      queue_.pop_front();
    }
    // Input changes what is shown (a press, a hover, a key in a field); also
    // when it is dispatched inside a frame (the window pass drains too), the
    // next frame is drawn.
    VRedraw::RequestFrame();
    dispatch(e);
  }
  --tDispatching;
}

// Mouse button, mouse move and touch callbacks return nothing, so the window manager gets the
// event after them; a wheel or key callback ends it by returning true. A new Kind needs a case
// here and in deliverTargeted, otherwise its events vanish without a sign.
void GLEventMng::dispatch(const Event& e) {
  if (e.targetId) {
    deliverTargeted(e);
    return;
  }
  GLWinMng& m = GLWindow::gWinMng;
  // These point into the event's own strings and last only for this dispatch; a handler that wants
  // the text later has to copy it.
  const char* text = e.hasText ? e.text.c_str() : nullptr;
  const wchar_t* wide = e.hasWide ? e.wide.c_str() : nullptr;
  switch (e.kind) {
    case Kind::kMouseDown:
      if (mouseDown_.fn) mouseDown_.fn(e.button, e.point, e.flags, mouseDown_.user);
      m.DoMouseDown(e.button, e.point, e.flags);
      break;
    case Kind::kMouseUp:
      if (mouseUp_.fn) mouseUp_.fn(e.button, e.point, e.flags, mouseUp_.user);
      m.DoMouseUp(e.button, e.point, e.flags);
      break;
    case Kind::kMouseMove:
      if (mouseMove_.fn) mouseMove_.fn(e.point, e.flags, mouseMove_.user);
      m.DoMouseMove(e.point, e.flags);
      break;
    case Kind::kMouseWheel:
      if (mouseWheel_.fn && mouseWheel_.fn(e.point, e.flags, e.delta, e.mods, mouseWheel_.user)) break;
      m.DoMouseWheel(e.point, e.flags, e.delta, e.mods);
      break;
    case Kind::kTouchDown:
      if (touchDown_.fn) touchDown_.fn(e.id, e.point, e.flags, touchDown_.user);
      m.DoTouchDown(e.id, e.point, e.flags);
      break;
    case Kind::kTouchUp:
      if (touchUp_.fn) touchUp_.fn(e.id, e.point, e.flags, touchUp_.user);
      m.DoTouchUp(e.id, e.point, e.flags);
      break;
    case Kind::kTouchMove:
      if (touchMove_.fn) touchMove_.fn(e.id, e.point, touchMove_.user);
      m.DoTouchMove(e.id, e.point);
      break;
    case Kind::kKeyDown:
      if (keyDown_.fn && keyDown_.fn(e.code, text, wide, e.mods, keyDown_.user)) break;
      m.DoKeyDown(e.code, text, wide, e.mods);
      break;
    case Kind::kKeyUp:
      if (keyUp_.fn && keyUp_.fn(e.code, text, wide, e.mods, keyUp_.user)) break;
      m.DoKeyUp(e.code, text, wide, e.mods);
      break;
  }
}

void GLEventMng::_fireMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kMouseDown;
  e.button = b;
  e.point = p;
  e.flags = flags;
  enqueue(std::move(e));
}

void GLEventMng::_fireMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kMouseUp;
  e.button = b;
  e.point = p;
  e.flags = flags;
  enqueue(std::move(e));
}

void GLEventMng::_fireMouseMove(const BiInt& p, long held) {
  Event e;
  e.kind = Kind::kMouseMove;
  e.point = p;
  e.flags = held;
  enqueue(std::move(e));
}

void GLEventMng::_fireMouseWheel(const BiInt& p, long a, float delta, long mods) {
  Event e;
  e.kind = Kind::kMouseWheel;
  e.point = p;
  e.flags = a;
  e.delta = delta;
  e.mods = mods;
  enqueue(std::move(e));
}

void GLEventMng::_fireTouchDown(long id, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kTouchDown;
  e.id = id;
  e.point = p;
  e.flags = flags;
  enqueue(std::move(e));
}

void GLEventMng::_fireTouchUp(long id, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kTouchUp;
  e.id = id;
  e.point = p;
  e.flags = flags;
  enqueue(std::move(e));
}

// flags stays 0, as neither the callback nor the window manager takes flags for a touch move.
void GLEventMng::_fireTouchMove(long id, const BiInt& p) {
  Event e;
  e.kind = Kind::kTouchMove;
  e.id = id;
  e.point = p;
  enqueue(std::move(e));
}

void GLEventMng::_fireKeyDown(unsigned long code, const char* text, const wchar_t* wtext, long mods) {
  enqueue(keyEvent(Kind::kKeyDown, code, text, wtext, mods));
}

void GLEventMng::_fireKeyUp(unsigned long code, const char* text, const wchar_t* wtext, long mods) {
  enqueue(keyEvent(Kind::kKeyUp, code, text, wtext, mods));
}

// --- targeted injection ---

bool GLEventMng::target(Event& e, GLWindow* w) {
  if (!w) return false;
  GLWinMng& mng = GLWindow::gWinMng;
  // The caller may be another thread: the window lock keeps the pass from
  // deleting the window while its id is read.
  vMutexLocker lock(mng.Mutex());
  // Comes before w->Id(): the caller's pointer may be stale and must not be dereferenced until it
  // is known to be registered.
  if (!mng.WinExist(w)) return false;
  e.target = w;
  e.targetId = w->Id();
  return true;
}

void GLEventMng::deliverTargeted(const Event& e) {
  GLWinMng& mng = GLWindow::gWinMng;
  // Held across both the checks and the call into the window. Letting go in between would allow
  // the window to be deleted after it had passed them.
  vMutexLocker lock(mng.Mutex());
  // The stored address is only compared, never dereferenced. target() does not store a null one,
  // so if the lookup gives null the comparison below fails first and w is not read.
  GLWindow* w = mng.Find(e.targetId);
  // Registered, created (a registered window may still be under construction)
  // and not being destroyed.
  if (w != e.target || !w->GetCreated() || w->GetPendingState() == GLWindow::kDestroyPending) return;
  const char* text = e.hasText ? e.text.c_str() : nullptr;
  const wchar_t* wide = e.hasWide ? e.wide.c_str() : nullptr;
  switch (e.kind) {
    case Kind::kMouseDown:
      w->_fireMouseDown(e.button, e.point, e.flags);
      break;
    case Kind::kMouseUp:
      w->_fireMouseUp(e.button, e.point, e.flags);
      break;
    case Kind::kMouseMove:
      w->_fireMouseMove(e.point, e.flags);
      break;
    case Kind::kMouseWheel:
      w->_fireMouseWheel(e.point, e.flags, e.delta, e.mods);
      break;
    case Kind::kTouchDown:
      w->_fireTouchDown(e.id, e.point, e.flags);
      break;
    case Kind::kTouchUp:
      w->_fireTouchUp(e.id, e.point, e.flags);
      break;
    case Kind::kTouchMove:
      w->_fireTouchMove(e.id, e.point);
      break;
    case Kind::kKeyDown:
      w->_fireKeyDown(e.code, text, wide, e.mods);
      break;
    case Kind::kKeyUp:
      w->_fireKeyUp(e.code, text, wide, e.mods);
      break;
  }
}

// Like the other targeted forms, it fills the record first and queues it only if target() accepts
// the window; a null or unregistered window drops the event without telling the caller. target()
// has released its lock on the window manager by the time enqueue runs, so an immediate drain does
// not start under it.
void GLEventMng::SendMouseDown(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kMouseDown;
  e.button = b;
  e.point = p;
  e.flags = flags;
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendMouseUp(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kMouseUp;
  e.button = b;
  e.point = p;
  e.flags = flags;
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendMouseMove(GLWindow* w, const BiInt& p, long held) {
  Event e;
  e.kind = Kind::kMouseMove;
  e.point = p;
  e.flags = held;
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendMouseWheel(GLWindow* w, const BiInt& p, long a, float delta, long mods) {
  Event e;
  e.kind = Kind::kMouseWheel;
  e.point = p;
  e.flags = a;
  e.delta = delta;
  e.mods = mods;
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendTouchDown(GLWindow* w, long id, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kTouchDown;
  e.id = id;
  e.point = p;
  e.flags = flags;
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendTouchUp(GLWindow* w, long id, const BiInt& p, long flags) {
  Event e;
  e.kind = Kind::kTouchUp;
  e.id = id;
  e.point = p;
  e.flags = flags;
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendTouchMove(GLWindow* w, long id, const BiInt& p) {
  Event e;
  e.kind = Kind::kTouchMove;
  e.id = id;
  e.point = p;
  if (target(e, w)) enqueue(std::move(e));
}

// The texts are copied before the window is checked; a refused window just discards the copies.
void GLEventMng::SendKeyDown(GLWindow* w, unsigned long code, const char* t, const wchar_t* wt, long mods) {
  Event e = keyEvent(Kind::kKeyDown, code, t, wt, mods);
  if (target(e, w)) enqueue(std::move(e));
}

void GLEventMng::SendKeyUp(GLWindow* w, unsigned long code, const char* t, const wchar_t* wt, long mods) {
  Event e = keyEvent(Kind::kKeyUp, code, t, wt, mods);
  if (target(e, w)) enqueue(std::move(e));
}
