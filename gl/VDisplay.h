// VDisplay — the display loop: the one UI thread. It owns the GL context,
// runs every handler (see the thread rule in gl/GLWinMng.h) and draws.
//
// Each round, while running: the queued work (input, posted work, due timers:
// SetQueuedWork), then — when a frame is wanted — clear the screen
// (GLEnv::gGLEnv), call the application's link (its backdrop), run the window
// pass, swap. Then it rests:
//  - while something moves (drawing every frame, a running animation or a
//    playing video asking for frames, a change marked while the frame was
//    drawn) it paces: frames are paced against absolute deadlines on the
//    monotonic clock, each one period after the last, so the rate drifts
//    neither with the drawing time nor with late wake-ups of a busy machine;
//    a frame that overran starts the next one at once and the pace starts
//    afresh from it: nothing is skipped or made up;
//  - otherwise it sleeps (VRedraw::Sleep) until input arrives, work is posted,
//    a timer falls due, a change is marked from another thread or a wake-up
//    (VRedraw::WakeAt) is due; the first frame after a sleep starts the pace
//    afresh.
// Pause() draws nothing and runs no queued work until Start() again; a paused
// loop sleeps.
//
// Thread body, in order: init event (the application binds the window and
// makes its context current there), the microsecond loop when SetLink was
// used, else the millisecond loop; after Stop(): one more window pass, then
// the free-all pass, then the end event (the application unbinds the window).
//
// Window pass hook — for the window manager:
//   display.SetWindowPass(work, freeAll, user);
//   `work(user)` runs once per drawn frame between the link and the swap
//   (GLWinMng::DoWindowsWork), and once more after the loop ends;
//   `freeAll(user)` runs after that last pass (GLWinMng::FreeAll: every
//   registered window is destroyed and deleted before the end event).
//   Both run on the display thread with the context current. The application
//   wires them, and the queued work, at start-up before Start() with
//   GLWindow::gWinMng.Attach(display).
//
// Drawing on demand — SetDrawOnDemand(true): a frame is drawn and swapped
// only when VRedraw says something changed since the last one, an animation
// plays or a wake-up is due (base/VRedraw.h); the display thread's own marks
// while it draws are ignored. Off by default: the loop then draws (and paces)
// every frame.
//
// Configuration (SetLink, SetLinkMs, SetFPS, SetWindowPass, events) is meant
// for before Start(); link changes while the thread runs are ignored.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "base/VThread.h"

typedef void (*VDisplayLink)(void* user, unsigned long seconds, long microseconds);
typedef void (*VDisplayLinkMs)(void* user, unsigned long milliseconds);
typedef void (*VDisplayEvent)(void* user);
typedef int64_t (*VDisplayDue)(void* user);

class VDisplay : public VThread {
 public:
  VDisplay();
  // Stops and joins the loop. A subclass that overrides the clock hooks must
  // call Stop() in its own destructor.
  ~VDisplay() override;

  // Microsecond link (clears the millisecond link); ignored while running.
  void SetLink(VDisplayLink link, void* user);
  // Millisecond link (clears the microsecond link); ignored while running.
  void SetLinkMs(VDisplayLinkMs link, void* user);
  void SetInitEvent(VDisplayEvent fn, void* user);
  void SetEndEvent(VDisplayEvent fn, void* user);
  // The window manager's per-frame pass and its final free-all (see above).
  void SetWindowPass(VDisplayEvent work, VDisplayEvent freeAll, void* user);
  // The window manager's work that draws nothing (see above): `run(user)`
  // at the start of every round while running, `msToNext(user)` the longest
  // the idle loop may sleep (-1: until woken). GLWinMng::Attach wires both.
  void SetQueuedWork(VDisplayEvent run, VDisplayDue msToNext, void* user);

  void SetDrawOnDemand(bool on) { onDemand_.store(on, std::memory_order_release); }
  bool GetDrawOnDemand() const { return onDemand_.load(std::memory_order_acquire); }
  // Loop rounds so far (drawn or not: a round also runs the queued work), and
  // frames drawn and swapped so far. An idle loop sleeps and makes no rounds;
  // a test that waits for an idle loop waits for VRedraw::Sleeping().
  uint64_t Rounds() const { return rounds_.load(std::memory_order_acquire); }
  uint64_t FramesDrawn() const { return drawn_.load(std::memory_order_acquire); }

  // Ignored when fps <= 0; recomputes the period for the link that is set.
  void SetFPS(float fps);
  float GetFPS() const { return fps_; }
  // Microseconds or milliseconds per frame, in the unit of the running loop.
  int32_t GetPeriod() const { return period_.load(std::memory_order_acquire); }

  // Sets running (always); false without an environment or a link; true when
  // the thread already runs (this resumes a paused loop); else starts it.
  bool Start();
  // Stops and joins the loop thread; nothing when it never started.
  void Stop();
  void Pause() { running_.store(false, std::memory_order_release); }
  bool Paused() const { return !running_.load(std::memory_order_acquire); }

  // Frame pacing arithmetic.
  static int32_t MicrosecondPeriod(float fps);  // 1,000,000 / fps, truncated
  static int32_t MillisecondPeriod(float fps);  // 1000 / fps, truncated
  // (sec, usec) + period microseconds, with one carry into the seconds.
  static void Deadline(unsigned long sec, long usec, int32_t periodUs, unsigned long& outSec, long& outUsec);
  // The deadline of a frame that started at `start`: one period after the
  // previous deadline while the frame started before that (a late wake-up
  // does not stretch the period, so the rate holds), else one period after
  // its own start (after an overrun the pace starts afresh: frames are never
  // skipped, and a lost period is never made up).
  static void NextDeadline(bool havePrevious, unsigned long prevSec, long prevUsec, unsigned long startSec,
                           long startUsec, int32_t periodUs, unsigned long& outSec, long& outUsec);
  // What is left of the period after `elapsedMs` of drawing (0 when overrun).
  static uint32_t MillisecondWait(int32_t periodMs, uint32_t elapsedMs);

 protected:
  // Clock and wait seams (tests drive the loops with a controllable clock).
  virtual void ReadClock(unsigned long& sec, long& usec);
  // False when the loop is being stopped.
  virtual bool WaitUntil(unsigned long sec, long usec);
  virtual uint32_t ReadMilliseconds();
  virtual bool WaitMilliseconds(uint32_t ms);
  // The idle sleep (VRedraw::Sleep): until something is marked after
  // `seenGeneration`, a wake-up or Wake(), or `maxMs` (-1: no limit) for
  // the next timer. False when the loop is being stopped.
  virtual bool WaitIdle(uint64_t seenGeneration, int64_t maxMs);

 private:
  static void thStatic(VThread* thread, void* user);
  void thLinkLoop();
  void usecLoop();
  void msecLoop();
  void drawFrame(unsigned long sec, long usec, unsigned long ms, bool micro);
  // One round: runs the queued work, draws when running and (on demand)
  // something changed.
  void round(unsigned long sec, long usec, unsigned long ms, bool micro);
  // Whether the next frame is paced (something moves) rather than slept for.
  bool moving() const;
  // The idle sleep between rounds; false when stopped.
  bool rest();
  bool stopping();
  bool waitFor(std::chrono::microseconds d);

  std::atomic<bool> running_{false};
  std::atomic<bool> onDemand_{false};
  std::atomic<uint64_t> rounds_{0};
  std::atomic<uint64_t> drawn_{0};
  uint64_t drawnGeneration_ = ~uint64_t(0);  // display thread only
  VDisplayLink link_ = nullptr;
  VDisplayLinkMs linkMs_ = nullptr;
  VDisplayEvent initEvent_ = nullptr;
  void* initUser_ = nullptr;
  VDisplayEvent endEvent_ = nullptr;
  void* endUser_ = nullptr;
  VDisplayEvent passWork_ = nullptr;
  VDisplayEvent passFreeAll_ = nullptr;
  void* passUser_ = nullptr;
  VDisplayEvent queuedRun_ = nullptr;
  VDisplayDue queuedDue_ = nullptr;
  void* queuedUser_ = nullptr;
  std::mutex stopLock_;
  std::condition_variable stopCv_;
  bool stopping_ = false;  // under stopLock_
  float fps_ = 60.0f;
  std::atomic<int32_t> period_{0};
  void* linkUser_ = nullptr;
};
