#include "gl/GLEventMng.h"

#include "gl/GLWindow.h"

void GLEventMng::_fireMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  if (mouseDown_.fn) mouseDown_.fn(b, p, flags, mouseDown_.user);
  GLWindow::gWinMng.DoMouseDown(b, p, flags);
}

void GLEventMng::_fireMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  if (mouseUp_.fn) mouseUp_.fn(b, p, flags, mouseUp_.user);
  GLWindow::gWinMng.DoMouseUp(b, p, flags);
}

void GLEventMng::_fireMouseMove(const BiInt& p, long held) {
  if (mouseMove_.fn) mouseMove_.fn(p, held, mouseMove_.user);
  GLWindow::gWinMng.DoMouseMove(p, held);
}

void GLEventMng::_fireMouseWheel(const BiInt& p, long a, long delta) {
  if (mouseWheel_.fn) mouseWheel_.fn(p, a, delta, mouseWheel_.user);
  GLWindow::gWinMng.DoMouseWheel(p, a, delta);
}

void GLEventMng::_fireTouchDown(long id, const BiInt& p, long flags) {
  if (touchDown_.fn) touchDown_.fn(id, p, flags, touchDown_.user);
  GLWindow::gWinMng.DoTouchDown(id, p, flags);
}

void GLEventMng::_fireTouchUp(long id, const BiInt& p, long flags) {
  if (touchUp_.fn) touchUp_.fn(id, p, flags, touchUp_.user);
  GLWindow::gWinMng.DoTouchUp(id, p, flags);
}

void GLEventMng::_fireTouchMove(long id, const BiInt& p) {
  if (touchMove_.fn) touchMove_.fn(id, p, touchMove_.user);
  GLWindow::gWinMng.DoTouchMove(id, p);
}

void GLEventMng::_fireKeyDown(unsigned long code, const char* text, const wchar_t* wtext) {
  if (keyDown_.fn) keyDown_.fn(code, text, wtext, keyDown_.user);
  GLWindow::gWinMng.DoKeyDown(code, text, wtext);
}

void GLEventMng::_fireKeyUp(unsigned long code, const char* text, const wchar_t* wtext) {
  if (keyUp_.fn) keyUp_.fn(code, text, wtext, keyUp_.user);
  GLWindow::gWinMng.DoKeyUp(code, text, wtext);
}

// --- targeted injection ---

namespace {
// Runs `deliver` on `w` only while the window is registered, has been created
// (a registered window may still be under construction on another thread) and is
// not being destroyed, holding the manager's lock throughout so that the display
// pass cannot delete the window in between.
template <typename F>
void deliverTo(GLWindow* w, F deliver) {
  if (!w) return;
  GLWinMng& mng = GLWindow::gWinMng;
  vMutexLocker lock(mng.Mutex());
  if (!mng.WinExist(w) || !w->GetCreated() || w->GetPendingState() == GLWindow::kDestroyPending) return;
  deliver(w);
}
}  // namespace

void GLEventMng::SendMouseDown(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  deliverTo(w, [&](GLWindow* t) { t->_fireMouseDown(b, p, flags); });
}

void GLEventMng::SendMouseUp(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  deliverTo(w, [&](GLWindow* t) { t->_fireMouseUp(b, p, flags); });
}

void GLEventMng::SendMouseMove(GLWindow* w, const BiInt& p, long held) {
  deliverTo(w, [&](GLWindow* t) { t->_fireMouseMove(p, held); });
}

void GLEventMng::SendMouseWheel(GLWindow* w, const BiInt& p, long a, long delta) {
  deliverTo(w, [&](GLWindow* t) { t->_fireMouseWheel(p, a, delta); });
}

void GLEventMng::SendTouchDown(GLWindow* w, long id, const BiInt& p, long flags) {
  deliverTo(w, [&](GLWindow* t) { t->_fireTouchDown(id, p, flags); });
}

void GLEventMng::SendTouchUp(GLWindow* w, long id, const BiInt& p, long flags) {
  deliverTo(w, [&](GLWindow* t) { t->_fireTouchUp(id, p, flags); });
}

void GLEventMng::SendTouchMove(GLWindow* w, long id, const BiInt& p) {
  deliverTo(w, [&](GLWindow* t) { t->_fireTouchMove(id, p); });
}

void GLEventMng::SendKeyDown(GLWindow* w, unsigned long code, const char* t, const wchar_t* wt) {
  deliverTo(w, [&](GLWindow* x) { x->_fireKeyDown(code, t, wt); });
}

void GLEventMng::SendKeyUp(GLWindow* w, unsigned long code, const char* t, const wchar_t* wt) {
  deliverTo(w, [&](GLWindow* x) { x->_fireKeyUp(code, t, wt); });
}
