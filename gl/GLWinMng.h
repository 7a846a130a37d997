// GLWinMng — the window manager (one instance: GLWindow::gWinMng).
//
// THE THREAD RULE. One UI thread: the display thread (gl/VDisplay.h). It runs
// every input handler and gesture, the posted work, the display loop's timers,
// the window pass, and every creation, change and destruction of a window. The
// platform's event thread only translates input and queues it (GLEventMng); the
// display thread drains that queue at the start of each round. Any other thread
// (the platform's event thread, connect and logout workers, the session's
// receive thread, video decoders, the I/O worker) hands window work to the
// display thread with Post() or a timer (After, Every, AfterDeleted): it runs in
// the next round, under the window lock, in the order posted. Such a thread
// never keeps a window pointer across that hand-over: it names a window by its
// Id() and looks it up with Find() inside the posted work. A value from the
// server reaches a window as data (an atomic, or a copy under the window's own
// lock) and is laid out and drawn on the display thread. Settings read while
// drawing are atomics. Nothing blocking (keyring, files, child processes,
// sleeps) runs on the display thread; waiting is done with a timer.
//
// The window lock (Lock()/Unlock(), GLWindow::LockWinMng()) is kept only where
// another thread still reads the window tree: the registry queries (Find,
// WinExist, GetWindowsArray, WindowCount, GetDrawList, GetFocus, GetCapture:
// snapshots for waits and tests), the targeted GLEventMng::Send* forms naming
// their window when they queue, and code that still builds windows off the
// display thread (it holds the lock around the whole construction; new code
// posts instead). The display thread holds it through each round's queued work
// and window pass, so such a reader never sees a change half done. Without a
// running loop, a test's thread plays the UI thread (SetUiThread,
// support/GLScene.h). Each function below says which thread may call it.
//
// Keeps the registry of every live window (construction order), the draw list of
// top-level windows (first at the bottom), the pressed, capture and focus windows,
// and the recursive lock that keeps the display thread and the other threads apart.
//
// DoWindowsWork() is the display thread's per-frame pass: it creates, re-renders,
// destroys (and deletes) the windows whose state asks for it, then draws the tree.
// It holds the lock for the whole pass.
//
// The Do* dispatch entry points are called by the event manager on the display
// thread, each holding the lock from the hit test through the delivery.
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
#include <thread>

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

  // Display thread, or under the lock (window constructors). Both:
  void AddWindow(GLWindow* w);
  void RemoveWindow(GLWindow* w);
  // Display thread, or under the lock. These four:
  void AddDrawList(GLWindow* w);
  void RemoveDrawList(GLWindow* w);
  void BringToFront(GLWindow* w);
  void SendToBack(GLWindow* w);
  // Any thread (takes the lock). Both:
  bool WinExist(const GLWindow* w);
  bool Exist(const GLWindow* w) { return WinExist(w); }
  // The registered window with this id, or null. Ids are never reused, so a
  // later window at the same address cannot pass for a destroyed one. Any
  // thread; off the display thread, hold the lock while using the result.
  GLWindow* Find(uint64_t id);

  // Work for the display thread: the next round runs it under the lock, in
  // the order posted. A job may post again; that one runs in the following
  // round. Any thread.
  void Post(std::function<void()> job);
  // Runs the jobs posted so far (the pass does it first; FreeAll too, so work
  // posted before shutdown is not lost). Display thread only.
  void RunPosted();
  // Jobs waiting for the next pass. Any thread.
  size_t PostedCount();

  // Timers of the display loop (any thread). Their jobs run on the display
  // thread in a window pass, under the lock, like posted work; due timers run
  // in the order they fall due (equal times: in the order they were set).
  // Time is the monotonic clock: a step of the wall clock changes nothing.
  // Timers and AfterDeleted jobs still pending when the loop stops (FreeAll)
  // are dropped, not run.
  using TimerId = uint64_t;
  // One-shot: runs `job` in the first window pass at or after `delayMs` on the monotonic clock. Any thread.
  TimerId After(uint32_t delayMs, std::function<void()> job);
  // Repeating every `periodMs` (at least 1) until cancelled, at a fixed rate:
  // the k-th run falls due k periods after the call, whenever the one before
  // ran. A pass later than a whole period runs it once, and the next one falls
  // due a period after that pass (nothing is made up). Any thread.
  TimerId Every(uint32_t periodMs, std::function<void()> job);
  // Cancels; unknown or finished ids are ignored; after it returns the job will not start again. Any thread.
  void CancelTimer(TimerId id);
  // Runs `job` after the pass that has deleted the last of these windows (by
  // GLWindow::Id()); in the next pass when none of them is registered any more. Any thread.
  void AfterDeleted(std::vector<uint64_t> windowIds, std::function<void()> job);
  // Milliseconds until the earliest timer falls due (0: due now), or -1 when
  // none is set. The display loop sleeps no longer than this. Any thread.
  int64_t MsToNextTimer();
  // Runs the timers due now and the AfterDeleted jobs whose windows are all
  // gone (the pass does it after the posted work). Display thread only.
  void RunTimers();
  // What a round of the display loop runs before it decides whether to draw:
  // the queued input (GLEventMng::DispatchQueued of the main environment),
  // the posted work and the due timers. Display thread only.
  void RunQueued();

  // The UI thread: the display thread while a loop runs (VDisplay sets and
  // restores it), or a test's thread that plays it (support/GLScene.h).
  // Returns the previous one. Any thread.
  static std::thread::id SetUiThread(std::thread::id id);
  // Whether the caller is the UI thread. Any thread.
  static bool OnUiThread();

  // Wires this manager into a display loop: its window pass and free-all,
  // and the queued work and timers of every round (drawn or not). Without
  // it, input, posted work and timers run only in drawn frames. Before
  // d.Start(), on the thread that starts the loop.
  void Attach(VDisplay& d);

  // Display thread: the setters. Any thread (takes the lock): the getters.
  void SetFocus(GLWindow* w);
  void SetCapture(GLWindow* w);
  GLWindow* GetFocus();
  GLWindow* GetCapture();

  // Any thread: the window lock (see the rule above for where it is still needed).
  void Lock() { lock_.Lock(); }
  // Another thread that took the lock may have changed any window: the next
  // frame is drawn (the safe side for changes nobody marked).
  void Unlock() {
    lock_.UnLock();
    VRedraw::Mark();
  }
  vMutex& Mutex() { return lock_; }

  // A snapshot of the registry, in construction order.
  // Any thread (takes the lock). These three:
  std::vector<GLWindow*> GetWindowsArray();
  size_t WindowCount();
  // The top-level windows in drawing order (a snapshot).
  std::vector<GLWindow*> GetDrawList();

  // The per-frame pass: the queued input and work, then the windows. Display thread.
  void DoWindowsWork();
  // Destroys every registered window and runs one pass (when the display loop
  // stops); drops pending timers. Display thread.
  void FreeAll();

  // The window that the point (screen pixels, top-left origin) falls on, or null.
  // Display thread.
  GLWindow* HitTest(const BiInt& p);

  // Display thread (GLEventMng::DispatchQueued). All of these:
  void DoMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void DoMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags);
  void DoMouseMove(const BiInt& p, long held);
  void DoMouseWheel(const BiInt& p, long a, float delta, long mods);
  void DoTouchDown(long id, const BiInt& p, long flags);
  void DoTouchUp(long id, const BiInt& p, long flags);
  void DoTouchMove(long id, const BiInt& p);
  void DoKeyDown(unsigned long code, const char* text, const wchar_t* wtext, long mods);
  void DoKeyUp(unsigned long code, const char* text, const wchar_t* wtext, long mods);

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

  // Drains the main environment's input queue (display thread).
  static void dispatchInput();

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
