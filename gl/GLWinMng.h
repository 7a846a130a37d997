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

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <mutex>

#include "base/VRedraw.h"
#include "base/vMutex.h"
#include "gl/GLTypes.h"

class GLWindow;
class VDisplay;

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

  // Timers of the display loop (any thread). Their jobs run on the display
  // thread in a window pass, under the lock, like posted work; due timers run
  // in the order they fall due (equal times: in the order they were set).
  // Time is the monotonic clock: a step of the wall clock changes nothing.
  // Timers and AfterDeleted jobs still pending when the loop stops (FreeAll)
  // are dropped, not run.
  using TimerId = uint64_t;
  // One-shot: runs `job` in the first window pass at or after `delayMs` on the monotonic clock.
  TimerId After(uint32_t delayMs, std::function<void()> job);
  // Repeating every `periodMs` (at least 1) until cancelled. A pass that comes
  // late runs it once, and the next one falls a period after that pass.
  TimerId Every(uint32_t periodMs, std::function<void()> job);
  // Cancels; unknown or finished ids are ignored; after it returns the job will not start again.
  void CancelTimer(TimerId id);
  // Runs `job` after the pass that has deleted the last of these windows (by
  // GLWindow::Id()); in the next pass when none of them is registered any more.
  void AfterDeleted(std::vector<uint64_t> windowIds, std::function<void()> job);
  // Milliseconds until the earliest timer falls due (0: due now), or -1 when
  // none is set. The display loop sleeps no longer than this.
  int64_t MsToNextTimer();
  // Runs the timers due now and the AfterDeleted jobs whose windows are all
  // gone (the pass does it after the posted work). Display thread only.
  void RunTimers();
  // What a round of the display loop runs before it decides whether to draw:
  // the posted work and the due timers. Display thread only.
  void RunQueued();

  // Wires this manager into a display loop: its window pass and free-all,
  // and the queued work and timers of every round (drawn or not). Without
  // it, posted work and timers run only in drawn frames. Before d.Start().
  void Attach(VDisplay& d);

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
  using Clock = std::chrono::steady_clock;
  struct Timer {
    Clock::time_point due;
    Clock::duration period{0};  // zero: one-shot
    std::shared_ptr<std::function<void()>> job;
  };
  struct AfterDeletedJob {
    std::vector<uint64_t> ids;
    std::function<void()> job;
  };
  TimerId addTimer(Clock::duration delay, Clock::duration period, std::function<void()> job);
  // Wakes the display loop for the earliest timer (postLock_ held).
  void wakeForTimersLocked();

  std::vector<std::function<void()>> posted_;  // guarded by postLock_, not the window lock
  std::map<TimerId, Timer> timers_;            // guarded by postLock_
  std::vector<AfterDeletedJob> afterDeleted_;  // guarded by postLock_
  TimerId nextTimer_ = 1;                      // guarded by postLock_
  std::mutex postLock_;
  std::vector<GLWindow*> drawList_;
  vMutex lock_;
  GLWindow* pressed_ = nullptr;
  GLWindow* capture_ = nullptr;
  GLWindow* focus_ = nullptr;
};
