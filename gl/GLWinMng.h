// GLWinMng — the window manager (one instance: GLWindow::gWinMng).
//
// THE THREAD RULE. Windows are created, changed and destroyed on the display
// thread, or by the event thread under the window lock (Lock()/Unlock(), or
// GLWindow::LockWinMng()). Any other thread (connect and logout workers, the
// session's receive thread, video decoders) hands its window work to the
// display thread with Post(): the next window pass runs it, under the lock, in
// the order posted. Such a thread never keeps a window pointer across that
// hand-over: it names a window by its Id() and looks it up with Find() inside
// the posted work. A value from the server reaches a window as data (an atomic,
// or a copy under the window's own lock) and is laid out and drawn on the
// display thread. Settings read while drawing are atomics. Nothing blocking
// (keyring, files, child processes, sleeps) runs on the display thread or under
// the window lock.
//
// Keeps the registry of every live window (construction order), the draw list of
// top-level windows (first at the bottom), the pressed, capture and focus windows,
// and the recursive lock that keeps the display thread and the other threads apart.
//
// DoWindowsWork() is the display thread's per-frame pass: it creates, re-renders,
// destroys (and deletes) the windows whose state asks for it, then draws the tree.
// It holds the lock for the whole pass.
//
// The Do* dispatch entry points are called by the event manager. Each one holds the
// lock from the hit test through the delivery, so a window destroyed by another
// thread can never be deleted between being found and receiving the event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <mutex>

#include "base/VRedraw.h"
#include "base/vMutex.h"
#include "gl/GLTypes.h"

class GLWindow;

class GLWinMng {
 public:
  GLWinMng() = default;
  ~GLWinMng();
  GLWinMng(const GLWinMng&) = delete;
  GLWinMng& operator=(const GLWinMng&) = delete;

  void AddWindow(GLWindow* w);
  void RemoveWindow(GLWindow* w);
  void AddDrawList(GLWindow* w);
  void RemoveDrawList(GLWindow* w);
  void BringToFront(GLWindow* w);
  void SendToBack(GLWindow* w);
  bool WinExist(const GLWindow* w);
  bool Exist(const GLWindow* w) { return WinExist(w); }
  // The registered window with this id, or null. Ids are never reused, so a
  // later window at the same address cannot pass for a destroyed one. Hold the
  // lock while using the result.
  GLWindow* Find(uint64_t id);

  // Work for the display thread (any thread may post): the next window pass
  // runs it under the lock, in the order posted. A job may post again; that
  // one runs in the following pass.
  void Post(std::function<void()> job);
  // Runs the jobs posted so far (the pass does it first; FreeAll too, so work
  // posted before shutdown is not lost). Display thread only.
  void RunPosted();
  // Jobs waiting for the next pass.
  size_t PostedCount();

  void SetFocus(GLWindow* w);
  void SetCapture(GLWindow* w);
  GLWindow* GetFocus();
  GLWindow* GetCapture();

  void Lock() { lock_.Lock(); }
  // Another thread that took the lock may have changed any window: the next
  // frame is drawn (the safe side for changes nobody marked).
  void Unlock() {
    lock_.UnLock();
    VRedraw::Mark();
  }
  vMutex& Mutex() { return lock_; }

  // A snapshot of the registry, in construction order.
  std::vector<GLWindow*> GetWindowsArray();
  size_t WindowCount();
  // The top-level windows in drawing order (a snapshot).
  std::vector<GLWindow*> GetDrawList();

  // The per-frame pass (display thread).
  void DoWindowsWork();
  // Destroys every registered window and runs one pass (when the display loop stops).
  void FreeAll();

  // The window that the point (screen pixels, top-left origin) falls on, or null.
  GLWindow* HitTest(const BiInt& p);

  void DoMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void DoMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void DoMouseMove(const BiInt& p, long held);
  void DoMouseWheel(const BiInt& p, long a, long delta);
  void DoTouchDown(long id, const BiInt& p, long flags);
  void DoTouchUp(long id, const BiInt& p, long flags);
  void DoTouchMove(long id, const BiInt& p);
  void DoKeyDown(unsigned long code, const char* text, const wchar_t* wtext);
  void DoKeyUp(unsigned long code, const char* text, const wchar_t* wtext);

 private:
  friend class GLWindow;
  bool existLocked(const GLWindow* w) const { return live_.count(w) != 0; }
  // Usable as an event target: registered, enabled and not on its way out.
  bool deliverable(GLWindow* w) const;
  BiInt localPoint(GLWindow* w, const BiInt& p) const;
  // A press (mouse or touch): to the capture if one is held, otherwise to the
  // window under the point, which becomes the pressed window and takes focus.
  template <typename Fire>
  void press(const BiInt& p, Fire fire);
  void destroyAndDelete(std::vector<GLWindow*>& doomed);

  std::vector<GLWindow*> registry_;
  std::unordered_set<const GLWindow*> live_;  // the registry, for O(1) membership
  std::unordered_map<uint64_t, GLWindow*> byId_;
  std::vector<std::function<void()>> posted_;  // guarded by postLock_, not the window lock
  std::mutex postLock_;
  std::vector<GLWindow*> drawList_;
  vMutex lock_;
  GLWindow* pressed_ = nullptr;
  GLWindow* capture_ = nullptr;
  GLWindow* focus_ = nullptr;
};
