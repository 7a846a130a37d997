// The display loop: deadline arithmetic, the order of a frame's steps, pacing
// on a scripted clock, Pause/Start/Stop, and a real frame read back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/VRedraw.h"
#include "base/vAnimation.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLRelease.h"
#include "gl/GLTex.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "gl/VDisplay.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/Waits.h"

namespace {

TEST(DisplayPacingTest, PeriodsAndDeadlines) {
  EXPECT_EQ(VDisplay::MicrosecondPeriod(60.0f), 16666);
  EXPECT_EQ(VDisplay::MillisecondPeriod(60.0f), 16);
  EXPECT_EQ(VDisplay::MicrosecondPeriod(30.0f), 33333);

  struct Case {
    unsigned long sec;
    long usec;
    unsigned long deadSec;
    long deadUsec;
  } cases[] = {
      {100, 0, 100, 16666},
      {100, 983333, 100, 999999},  // still inside the second
      {100, 983334, 101, 0},       // exactly one second: carried
      {100, 999990, 101, 16656},
  };
  for (const Case& c : cases) {
    unsigned long s = 0;
    long us = 0;
    VDisplay::Deadline(c.sec, c.usec, 16666, s, us);
    EXPECT_EQ(s, c.deadSec) << c.usec;
    EXPECT_EQ(us, c.deadUsec) << c.usec;
  }

  EXPECT_EQ(VDisplay::MillisecondWait(16, 5), 11u);
  EXPECT_EQ(VDisplay::MillisecondWait(16, 16), 0u);
  EXPECT_EQ(VDisplay::MillisecondWait(16, 40), 0u);  // an overrun frame: the next at once
}

// Everything a run did, in order (written on the display thread, read after
// Stop() has joined it).
struct RunLog {
  std::vector<std::string> steps;
  std::vector<std::pair<unsigned long, long>> linkTimes;
  std::vector<unsigned long> linkMs;
};

// A display loop on a scripted clock: each clock reading takes the next value
// of the script; waits (pacing and idle sleeps alike) are recorded and return
// at once. When the script runs out, the loop is told to stop (a wait answers
// false).
class ScriptedDisplay : public VDisplay {
 public:
  std::vector<std::pair<unsigned long, long>> clock;
  std::vector<uint32_t> msClock;
  std::vector<std::pair<unsigned long, long>> waits;  // the pacing waits' deadlines
  std::vector<uint32_t> msWaits;
  // "pace" or "idle" for every wait, in order.
  std::vector<std::string> kinds;
  // Called with the wait's index (of either kind) before it answers (on the display thread).
  std::function<void(size_t)> onWait;

  ~ScriptedDisplay() override { Stop(); }

 protected:
  void ReadClock(unsigned long& sec, long& usec) override {
    const auto& v = clock.at(std::min(next_++, clock.size() - 1));
    sec = v.first;
    usec = v.second;
  }
  bool WaitUntil(unsigned long sec, long usec) override {
    waits.emplace_back(sec, usec);
    return answer("pace", clock.size());
  }
  uint32_t ReadMilliseconds() override { return msClock.at(std::min(next_++, msClock.size() - 1)); }
  bool WaitMilliseconds(uint32_t ms) override {
    msWaits.push_back(ms);
    return answer("pace", msClock.size());
  }
  bool WaitIdle(uint64_t, int64_t) override { return answer("idle", std::max(clock.size(), msClock.size())); }

 private:
  bool answer(const char* kind, size_t readings) {
    kinds.push_back(kind);
    if (onWait) onWait(kinds.size() - 1);
    return next_ < readings;
  }
  size_t next_ = 0;
};

class DisplayLoopTest : public ::testing::Test {
 public:  // the loop's callbacks reach the fixture through a user pointer
  void SetUp() override {
    ctx_ = std::make_unique<GLTestContext>(64, 48);
    ASSERT_TRUE(ctx_->Ok()) << ctx_->Error();
    env_ = std::make_unique<GLEnv>();
    ASSERT_EQ(GLEnv::GetMainEnv(), env_.get()) << "another environment is still alive";
  }

  // Binds the test window on the display thread and unbinds it at the end,
  // as the program's init and end events do; logs every step.
  void Wire(VDisplay& d, bool micro = true) {
    if (micro)
      d.SetLink(&DisplayLoopTest::link, this);
    else
      d.SetLinkMs(&DisplayLoopTest::linkMs, this);
    d.SetInitEvent(&DisplayLoopTest::init, this);
    d.SetEndEvent(&DisplayLoopTest::end, this);
    d.SetWindowPass(&DisplayLoopTest::pass, &DisplayLoopTest::freeAll, this);
  }

  static void init(void* u) {
    auto* t = static_cast<DisplayLoopTest*>(u);
    t->env_->SetWindow(t->ctx_.get());
    t->log_.steps.push_back("init");
  }
  static void end(void* u) {
    auto* t = static_cast<DisplayLoopTest*>(u);
    t->env_->SetWindow(nullptr);
    t->log_.steps.push_back("end");
  }
  static void link(void* u, unsigned long sec, long usec) {
    auto* t = static_cast<DisplayLoopTest*>(u);
    t->log_.steps.push_back("link");
    t->log_.linkTimes.emplace_back(sec, usec);
    t->frames_.fetch_add(1);
  }
  static void linkMs(void* u, unsigned long ms) {
    auto* t = static_cast<DisplayLoopTest*>(u);
    t->log_.steps.push_back("link");
    t->log_.linkMs.push_back(ms);
  }
  static void pass(void* u) {
    auto* t = static_cast<DisplayLoopTest*>(u);
    t->log_.steps.push_back("pass");
    if (t->onPass_) t->onPass_(t->frames_.load());
  }
  static void freeAll(void* u) { static_cast<DisplayLoopTest*>(u)->log_.steps.push_back("free"); }

  std::unique_ptr<GLTestContext> ctx_;
  std::unique_ptr<GLEnv> env_;
  RunLog log_;
  std::atomic<int> frames_{0};
  std::atomic<int> passes_{0};
  std::atomic<bool> created_{false};
  // Runs in each window pass with the number of frames linked so far.
  std::function<void(int)> onPass_;
};

// The first deadline is one period after the first frame's start (with the
// carry); a late wake-up keeps the chain of deadlines (the rate holds); a frame
// that starts after its successor's deadline has passed (an overrun) is drawn
// at once and the chain starts afresh from it; after the stop: one more window
// pass, the free-all, the end event.
TEST_F(DisplayLoopTest, MicrosecondLoopPacesAgainstAbsoluteDeadlines) {
  ScriptedDisplay d;
  Wire(d);
  d.clock = {{100, 999990}, {101, 17500}, {101, 60000}, {101, 77000}};
  ASSERT_TRUE(d.Start());
  // The scripted waits end the loop on their own; Stop() joins it.
  ASSERT_TRUE(testwait::Eventually([&] { return !d.Running(); }));
  d.Stop();

  const std::vector<std::pair<unsigned long, long>> waits = {
      {101, 16656},  // 999,990 + 16,666 carried into the next second
      {101, 33322},  // woke 844 us late: still one period after the last deadline
      {101, 76666},  // started after 49,988 had passed: afresh from its own start
      {101, 93332}};
  EXPECT_EQ(d.waits, waits);
  const std::vector<std::pair<unsigned long, long>> starts = {{100, 999990}, {101, 17500}, {101, 60000}, {101, 77000}};
  EXPECT_EQ(log_.linkTimes, starts) << "the link gets each frame's real start";
  const std::vector<std::string> steps = {"init", "link", "pass", "link", "pass", "link",
                                          "pass", "link", "pass", "pass", "free", "end"};
  EXPECT_EQ(log_.steps, steps);
  EXPECT_EQ(ctx_->SwapCount(), 4);
  EXPECT_EQ(d.GetPeriod(), 16666);
}

TEST_F(DisplayLoopTest, MillisecondLoopWaitsWhatIsLeftOfThePeriod) {
  ScriptedDisplay d;
  Wire(d, false);
  // t0, then (b, c) per frame: 5 ms of drawing, then an overrun of 24 ms.
  d.msClock = {1000, 1000, 1005, 1016, 1040, 1040};
  ASSERT_TRUE(d.Start());
  ASSERT_TRUE(testwait::Eventually([&] { return !d.Running(); }));
  d.Stop();
  EXPECT_EQ(d.msWaits, (std::vector<uint32_t>{11, 0, 16}));
  EXPECT_EQ(log_.linkMs, (std::vector<unsigned long>{0, 16, 40}));
  EXPECT_EQ(d.GetPeriod(), 16);
}

// Drawing on demand: the loop draws a frame only after a change was marked
// outside the frame, while an animation plays, or when the frame itself asked
// for the next one; what the drawing code marks while it draws does not count.
// It paces the frames only while something moves, and otherwise sleeps.
TEST_F(DisplayLoopTest, OnDemandDrawsOnlyFramesThatChanged) {
  ScriptedDisplay d;
  Wire(d);
  d.SetDrawOnDemand(true);
  for (long i = 0; i < 8; ++i) d.clock.emplace_back(300, i * 16666);
  vAnimation anim;
  anim.SetDuration(100000);
  onPass_ = [&](int linked) {
    VRedraw::Mark();                           // drawing code setting its state: ignored
    if (linked == 3) VRedraw::RequestFrame();  // the animated frame (third drawn) asks for one more
  };
  d.onWait = [&](size_t i) {
    if (i == 1) VRedraw::Mark();  // a change from elsewhere
    if (i == 3) anim.Start(0);    // an animation starts ...
    if (i == 4) anim.Stop();      // ... and ends after one frame
  };
  ASSERT_TRUE(d.Start());
  ASSERT_TRUE(testwait::Eventually([&] { return !d.Running(); }));
  d.Stop();
  // Paced only after frame 4 (the animation plays and the frame asked for another).
  EXPECT_EQ(d.kinds, (std::vector<std::string>{"idle", "idle", "idle", "idle", "pace", "idle", "idle", "idle"}));
  std::vector<long> drawn;
  for (const auto& t : log_.linkTimes) drawn.push_back(t.second / 16666);
  // 0: the first frame; 2: the mark; 4: the animation; 5: asked for by frame 4.
  EXPECT_EQ(drawn, (std::vector<long>{0, 2, 4, 5}));
  EXPECT_EQ(ctx_->SwapCount(), 4);
  EXPECT_EQ(d.FramesDrawn(), 4u);
  EXPECT_EQ(d.Rounds(), 8u);
}

// While paused the loop sleeps and draws nothing: no clear, link, window pass
// or swap until Start() again, which wakes it.
TEST_F(DisplayLoopTest, PauseKeepsPacingButDrawsNothing) {
  ScriptedDisplay d;
  Wire(d);
  for (long i = 0; i < 6; ++i) d.clock.emplace_back(200, i * 16666);
  d.onWait = [&d](size_t i) {
    if (i == 0) {
      d.Pause();
    } else if (i == 3) {
      EXPECT_TRUE(d.Start());  // resumes the running loop
    }
  };
  ASSERT_TRUE(d.Start());
  ASSERT_TRUE(testwait::Eventually([&] { return !d.Running(); }));
  d.Stop();
  EXPECT_EQ(d.kinds, (std::vector<std::string>{"pace", "idle", "idle", "idle", "pace", "pace"}))
      << "paced while drawing every frame, asleep while paused";
  // Frames 0, 4 and 5 are drawn; 1-3 fall in the pause.
  ASSERT_EQ(log_.linkTimes.size(), 3u);
  EXPECT_EQ(log_.linkTimes[1].second, 4 * 16666);
  EXPECT_EQ(ctx_->SwapCount(), 3);
}

TEST_F(DisplayLoopTest, StartRefusesWithoutLinkOrEnvironmentAndStopWithoutStartIsHarmless) {
  VDisplay noLink;
  EXPECT_FALSE(noLink.Start());
  EXPECT_FALSE(noLink.Running());
  noLink.Stop();  // never started: nothing happens
  EXPECT_TRUE(log_.steps.empty());

  env_.reset();
  VDisplay noEnv;
  Wire(noEnv);
  EXPECT_FALSE(noEnv.Start());
  EXPECT_FALSE(noEnv.Running());
}

// The real loop on the monotonic clock: it draws, a pause stops the drawing
// (the loop sleeps, and a change marked meanwhile wakes it for a round that
// draws nothing), Start resumes it, Stop frees the windows and ends the run;
// the frame drawn is the cleared stage.
TEST_F(DisplayLoopTest, RealLoopPausesResumesAndStops) {
  VDisplay d;
  Wire(d);
  d.SetFPS(240.0f);
  EXPECT_EQ(d.GetPeriod(), 4166);
  std::atomic<bool> captured{false};
  FrameImage frame;
  ctx_->SetBeforeSwap([&] {
    if (captured.load()) return;
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);  // the next frame's clear shows it
    if (frames_.load() >= 2) {
      frame = CaptureFrame();
      captured = true;
    }
  });
  ASSERT_TRUE(d.Start());
  using testwait::Eventually;
  ASSERT_TRUE(Eventually([&] { return captured.load(); }));

  d.Pause();
  EXPECT_TRUE(d.Paused());
  // A frame under way when Pause came may still finish; then the loop sleeps.
  ASSERT_TRUE(Eventually([&] { return VRedraw::Sleeping(); }));
  const int pausedSwaps = ctx_->SwapCount();
  const uint64_t pausedRounds = d.Rounds();
  VRedraw::Mark();  // wakes it: one round, no frame, asleep again
  ASSERT_TRUE(Eventually([&] { return d.Rounds() > pausedRounds && VRedraw::Sleeping(); }));
  EXPECT_EQ(ctx_->SwapCount(), pausedSwaps) << "the paused loop drew";
  EXPECT_TRUE(d.Running());

  EXPECT_TRUE(d.Start());
  EXPECT_TRUE(Eventually([&] { return ctx_->SwapCount() > pausedSwaps + 2; }));
  EXPECT_FALSE(d.Paused());

  // A link change while the loop runs is ignored: the frames go on through
  // the microsecond link.
  d.SetLinkMs(&DisplayLoopTest::linkMs, this);
  const int before = frames_.load();
  EXPECT_TRUE(Eventually([&] { return frames_.load() > before + 2; }));

  d.SetFPS(0.0f);  // ignored
  EXPECT_EQ(d.GetFPS(), 240.0f);
  d.Stop();
  EXPECT_FALSE(d.Running());
  ASSERT_GE(log_.steps.size(), 3u);
  EXPECT_EQ(log_.steps.back(), "end");
  EXPECT_EQ(log_.steps[log_.steps.size() - 2], "free");
  EXPECT_EQ(log_.steps.front(), "init");

  ASSERT_EQ(frame.width, 64);
  ASSERT_EQ(frame.height, 48);
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {63, 47}, {32, 24}}) {
    const uint8_t* p = frame.At(x, y);
    EXPECT_NEAR(p[0], 51, 1);
    EXPECT_NEAR(p[1], 102, 1);
    EXPECT_NEAR(p[2], 153, 1);
  }
  EXPECT_TRUE(log_.linkMs.empty());
  // The read-back survives a PNG round trip.
  const std::string path = std::string(OXA_BUILD_DIR) + "/display_loop_frame.png";
  std::string error;
  ASSERT_TRUE(SavePng(frame, path, &error)) << error;
  FrameImage back;
  ASSERT_TRUE(LoadPng(path, &back, &error)) << error;
  EXPECT_EQ(back.width, frame.width);
  EXPECT_EQ(back.rgba, frame.rgba);
}

// With the window manager's pass plugged in (as the program does), a window
// created before the loop is built by a frame, and Stop() destroys it, with
// its destroy notification, before the end event.
TEST_F(DisplayLoopTest, StopFreesEveryWindowBeforeTheEndEvent) {
  struct Pass {
    static void work(void* u) {
      GLWindow::gWinMng.DoWindowsWork();
      static_cast<DisplayLoopTest*>(u)->passes_.fetch_add(1);
    }
    static void freeAll(void* u) {
      GLWindow::gWinMng.FreeAll();
      static_cast<DisplayLoopTest*>(u)->log_.steps.push_back("free");
    }
    static void created(GLWindow*, GLCamera*, void* u) {
      auto* t = static_cast<DisplayLoopTest*>(u);
      t->log_.steps.push_back("created");
      t->created_ = true;
    }
    static void destroyed(GLWindow*, void* u) { static_cast<DisplayLoopTest*>(u)->log_.steps.push_back("destroyed"); }
  };
  VDisplay d;
  d.SetLink(&DisplayLoopTest::link, this);
  d.SetInitEvent(&DisplayLoopTest::init, this);
  d.SetEndEvent(&DisplayLoopTest::end, this);
  d.SetWindowPass(&Pass::work, &Pass::freeAll, this);

  GLWindow* w = new GLWindow;  // owned by the manager from here on
  w->SetCreateEvent(&Pass::created, this);
  w->SetDestroyEvent(&Pass::destroyed, this);
  w->Create(20, 10);
  ASSERT_TRUE(d.Start());
  ASSERT_TRUE(testwait::Eventually([&] { return created_.load(); }));
  d.Stop();

  ASSERT_GE(log_.steps.size(), 4u);
  const std::vector<std::string> tail(log_.steps.end() - 3, log_.steps.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"destroyed", "free", "end"}));
  EXPECT_FALSE(GLWindow::gWinMng.Exist(w));
  EXPECT_GT(passes_.load(), 0);
}

}  // namespace

// --- the display loop's timers, through a running loop drawing on demand ---

class DisplayTimersTest : public DisplayLoopTest {
 public:
  void SetUp() override {
    DisplayLoopTest::SetUp();
    d_.SetLink(&DisplayLoopTest::link, this);
    d_.SetInitEvent(&DisplayLoopTest::init, this);
    d_.SetEndEvent(&DisplayLoopTest::end, this);
    GLWindow::gWinMng.Attach(d_);
    d_.SetDrawOnDemand(true);  // as the program runs it: timers must wake the loop
  }
  void TearDown() override { d_.Stop(); }

  // What the jobs did, in order (written on the display thread).
  void Note(const std::string& s) {
    std::lock_guard<std::mutex> lock(noteLock_);
    notes_.push_back(s);
  }
  std::vector<std::string> Notes() {
    std::lock_guard<std::mutex> lock(noteLock_);
    return notes_;
  }

  VDisplay d_;
  std::mutex noteLock_;
  std::vector<std::string> notes_;
};

// Timers run in the order they fall due, whatever order they were set in,
// on the display thread and under the window lock; a job may set a timer.
TEST_F(DisplayTimersTest, OneShotTimersRunInDueOrderOnTheDisplayThread) {
  ASSERT_TRUE(d_.Start());
  GLWinMng& m = GLWindow::gWinMng;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> onDisplay{true};
  auto job = [&](const char* name) {
    return [&, name] {
      if (!VThread::EqualThread(VThread::GetCurrentThreadID(), d_.GetThreadID())) onDisplay = false;
      Note(name);
    };
  };
  m.After(60, job("60"));
  m.After(20, job("20"));
  m.After(40, [&, j = job("40")] {
    j();
    m.After(0, job("after-40"));
  });
  m.After(20, job("20-second"));  // the same time: in the order set
  ASSERT_TRUE(testwait::Eventually([&] { return Notes().size() == 5; }));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(Notes(), (std::vector<std::string>{"20", "20-second", "40", "after-40", "60"}));
  EXPECT_GE(took, std::chrono::milliseconds(60)) << "no job runs before its time";
  EXPECT_TRUE(onDisplay.load());
}

// A cancelled timer never runs, also when cancelled by a job of the same pass;
// unknown and finished ids are ignored.
TEST_F(DisplayTimersTest, CancelledTimersNeverRun) {
  ASSERT_TRUE(d_.Start());
  GLWinMng& m = GLWindow::gWinMng;
  const GLWinMng::TimerId doomed = m.After(30, [&] { Note("cancelled"); });
  GLWinMng::TimerId sameTime = 0;
  m.After(40, [&] {
    Note("canceller");
    m.CancelTimer(sameTime);  // due in this very pass, not started yet
  });
  sameTime = m.After(40, [&] { Note("same-pass"); });
  const GLWinMng::TimerId done = m.After(1, [&] { Note("early"); });
  m.CancelTimer(doomed);
  m.CancelTimer(987654321);  // unknown
  m.After(80, [&] { Note("last"); });
  ASSERT_TRUE(testwait::Eventually([&] { return Notes().size() == 3; }));
  m.CancelTimer(done);  // finished
  EXPECT_EQ(Notes(), (std::vector<std::string>{"early", "canceller", "last"}));
}

// A repeating timer runs again and again, a period apart, until cancelled,
// from another thread or by itself; after CancelTimer returns it never starts.
TEST_F(DisplayTimersTest, RepeatingTimersRunUntilCancelled) {
  ASSERT_TRUE(d_.Start());
  GLWinMng& m = GLWindow::gWinMng;
  std::atomic<int> outside{0};
  const GLWinMng::TimerId fromOutside = m.Every(5, [&] { ++outside; });
  std::atomic<int> self{0};
  GLWinMng::TimerId selfId = 0;
  std::vector<std::chrono::steady_clock::time_point> times;  // display thread until cancelled
  const auto set = std::chrono::steady_clock::now();
  {
    vMutexLocker lock(m.Mutex());  // selfId is written before the first run can read it
    selfId = m.Every(10, [&] {
      times.push_back(std::chrono::steady_clock::now());
      if (++self == 3) m.CancelTimer(selfId);
    });
  }
  ASSERT_TRUE(testwait::Eventually([&] { return outside.load() >= 3 && self.load() == 3; }));
  m.CancelTimer(fromOutside);
  // A run that had already started when the cancel came still finishes; jobs
  // run under the window lock, so once it is ours no run is under way.
  int atCancel = 0;
  {
    vMutexLocker lock(m.Mutex());
    atCancel = outside.load();
  }
  // Later passes come (a fresh timer runs) but neither cancelled job starts.
  std::atomic<int> later{0};
  m.After(30, [&] { ++later; });
  ASSERT_TRUE(testwait::Eventually([&] { return later.load() == 1; }));
  EXPECT_EQ(outside.load(), atCancel);
  EXPECT_EQ(self.load(), 3);
  ASSERT_EQ(times.size(), 3u);
  // At a fixed rate: the k-th run not before k periods after it was set.
  for (size_t i = 0; i < times.size(); ++i) EXPECT_GE(times[i] - set, std::chrono::milliseconds(10 * (i + 1))) << i;
}

// AfterDeleted waits for the pass that deletes the last of the windows, and
// runs at once (next pass) when none is registered; pending timers are
// dropped when the loop stops.
TEST_F(DisplayTimersTest, AfterDeletedRunsOnceTheLastWindowIsGoneAndStopDropsTimers) {
  GLWinMng& m = GLWindow::gWinMng;
  GLWindow* a = new GLWindow;
  GLWindow* b = new GLWindow;
  a->Create(10, 10);
  b->Create(10, 10);
  const uint64_t ia = a->Id();
  const uint64_t ib = b->Id();
  ASSERT_TRUE(d_.Start());
  std::atomic<bool> ran{false};
  std::atomic<bool> anyLeft{true};
  m.AfterDeleted({ia, ib}, [&] {
    anyLeft = m.Find(ia) || m.Find(ib);
    ran = true;
  });
  std::atomic<bool> noneRan{false};
  m.AfterDeleted({ia + ib + 1000}, [&] { noneRan = true; });  // never registered
  ASSERT_TRUE(testwait::Eventually([&] { return noneRan.load(); }));

  m.Post([&m, ia] {
    if (GLWindow* w = m.Find(ia)) w->Destroy();
  });
  ASSERT_TRUE(testwait::Eventually([&] { return m.Find(ia) == nullptr; }));
  // One window left: later passes (a timer's) do not run the job.
  std::atomic<bool> tick{false};
  m.After(20, [&] { tick = true; });
  ASSERT_TRUE(testwait::Eventually([&] { return tick.load(); }));
  EXPECT_FALSE(ran.load());

  m.Post([&m, ib] {
    if (GLWindow* w = m.Find(ib)) w->Destroy();
  });
  ASSERT_TRUE(testwait::Eventually([&] { return ran.load(); }));
  EXPECT_FALSE(anyLeft.load());

  std::atomic<bool> dropped{true};
  m.After(60000, [&] { dropped = false; });
  m.AfterDeleted({ia + ib + 2000}, [] {});
  d_.Stop();
  EXPECT_TRUE(dropped.load());
  EXPECT_EQ(m.MsToNextTimer(), -1) << "nothing is left for a later loop";
}

// An idle loop sleeps: a timer that changes nothing wakes it for a round or
// two and draws no frame; a change marked by another thread wakes it for one
// frame; a playing animation has its frames paced until it stops.
TEST_F(DisplayTimersTest, IdleLoopSleepsAndPacesOnlyWhileSomethingMoves) {
  using testwait::Eventually;
  GLWinMng& m = GLWindow::gWinMng;
  ASSERT_TRUE(d_.Start());
  ASSERT_TRUE(Eventually([&] { return d_.FramesDrawn() >= 1 && VRedraw::Sleeping(); }));
  const uint64_t rounds = d_.Rounds(), frames = d_.FramesDrawn();
  std::atomic<bool> fired{false};
  m.After(200, [&] { fired = true; });  // twelve periods at 60 fps
  ASSERT_TRUE(Eventually([&] { return fired.load() && VRedraw::Sleeping(); }));
  // One round for setting the timer, one when it falls due (and one spare).
  EXPECT_LE(d_.Rounds() - rounds, 3u) << "the loop went round while nothing happened";
  EXPECT_EQ(d_.FramesDrawn(), frames) << "a timer that changed nothing drew a frame";

  VRedraw::Mark();
  ASSERT_TRUE(Eventually([&] { return d_.FramesDrawn() == frames + 1 && VRedraw::Sleeping(); }));

  vAnimation anim;
  anim.SetDuration(100000);
  m.Post([&] { anim.Start(0); });
  ASSERT_TRUE(Eventually([&] { return d_.FramesDrawn() >= frames + 6; }));
  m.Post([&] { anim.Stop(); });
  ASSERT_TRUE(Eventually([&] { return vAnimation::PlayingCount() == 0 && VRedraw::Sleeping(); }));
  const uint64_t stopped = d_.FramesDrawn();
  m.After(50, [&] { fired = false; });
  ASSERT_TRUE(Eventually([&] { return !fired.load() && VRedraw::Sleeping(); }));
  EXPECT_EQ(d_.FramesDrawn(), stopped) << "frames went on after the animation stopped";
}

// --- input on the one UI thread ---

// A window that records the keys and presses it gets, and on which thread.
class InputProbe : public GLWindow {
 public:
  InputProbe(GLEventMng* ev, std::mutex* lock, std::vector<std::string>* log, std::atomic<bool>* offThread,
             const VDisplay* d)
      : ev_(ev), lock_(lock), log_(log), offThread_(offThread), d_(d) {}
  void OnKeyDown(GLWindow*, unsigned long code, const char* text, const wchar_t*, long) override {
    note("key" + std::to_string(code) + ":" + (text ? text : "null"));
    // The virtual keyboard's way: a key injected from a handler.
    if (code == 1) ev_->_fireKeyDown(99, "x", nullptr);
  }
  void OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { note("down"); }

 private:
  void note(const std::string& s) {
    if (!VThread::EqualThread(VThread::GetCurrentThreadID(), d_->GetThreadID())) *offThread_ = true;
    std::lock_guard<std::mutex> lock(*lock_);
    log_->push_back(s);
  }
  GLEventMng* ev_;
  std::mutex* lock_;
  std::vector<std::string>* log_;
  std::atomic<bool>* offThread_;
  const VDisplay* d_;
};

// Input from another thread (as the platform's event thread) is only queued:
// the display thread dispatches it, application-wide callbacks included, in
// the order it came, with its texts copied; a key injected by a handler comes
// after what was queued before it; a targeted event for a window deleted before
// its turn is dropped.
TEST_F(DisplayTimersTest, InputFromAnotherThreadIsDispatchedOnTheDisplayThreadInOrder) {
  using testwait::Eventually;
  GLWinMng& m = GLWindow::gWinMng;
  GLEventMng* ev = env_->GetEventManager();
  std::atomic<bool> offThread{false};
  auto* w = new InputProbe(ev, &noteLock_, &notes_, &offThread, &d_);
  w->Create(20, 20);
  const uint64_t wid = w->Id();
  struct AppWide {
    static bool key(unsigned long code, const char*, const wchar_t*, long, void* u) {
      static_cast<DisplayTimersTest*>(u)->Note("app" + std::to_string(code));
      return false;
    }
  };
  ev->SetKeyDownEvent(&AppWide::key, this);
  ASSERT_TRUE(d_.Start());
  std::atomic<bool> focused{false};
  m.Post([&] {
    if (GLWindow* x = m.Find(wid)) x->SetFocus(true);
    focused = true;
  });
  ASSERT_TRUE(Eventually([&] { return focused.load() && VRedraw::Sleeping(); }));

  // Queued while the loop is paused, so that all of it waits in the queue.
  d_.Pause();
  ASSERT_TRUE(Eventually([] { return VRedraw::Sleeping(); }));
  {
    std::string text = "a";
    ev->_fireKeyDown(1, text.c_str(), nullptr);
    text = "overwritten";  // the queue keeps its own copy
  }
  ev->_fireKeyDown(2, nullptr, nullptr);
  ev->SendKeyDown(w, 3, "t", nullptr);
  EXPECT_EQ(ev->QueuedCount(), 3u);
  EXPECT_TRUE(Notes().empty()) << "an entry point dispatched on the calling thread";
  d_.Start();
  ASSERT_TRUE(Eventually([&] { return Notes().size() == 7; }));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"app1", "key1:a", "app2", "key2:null", "key3:t", "app99", "key99:x"}));
  EXPECT_FALSE(offThread.load()) << "a handler ran off the display thread";

  // A targeted event whose window goes before its turn.
  d_.Pause();
  ASSERT_TRUE(Eventually([] { return VRedraw::Sleeping(); }));
  ev->SendKeyDown(w, 4, nullptr, nullptr);
  {
    vMutexLocker lock(m.Mutex());
    w->Destroy();  // queued after the key: the window is on its way out when the key's turn comes
  }
  std::atomic<bool> gone{false};
  m.AfterDeleted({wid}, [&] { gone = true; });
  d_.Start();
  ASSERT_TRUE(Eventually([&] { return gone.load(); }));
  d_.Stop();
  ev->SetKeyDownEvent(nullptr, nullptr);
  EXPECT_EQ(Notes().size(), 7u) << "the targeted key reached a destroyed window";
}

// GL objects kept for the whole run register a release hook; the end event
// runs the hooks while the context is current (as the program's RasterEnd
// does), so deleting such a holder afterwards deletes no GL name without a
// context. One that did not register is seen dropped too late.
TEST_F(DisplayLoopTest, KeptGLObjectsAreReleasedWhileTheContextIsCurrent) {
  struct Ends {
    static void end(void* u) {
      auto* t = static_cast<DisplayLoopTest*>(u);
      glrelease::ReleaseAll();
      t->env_->SetWindow(nullptr);
    }
  };
  VDisplay d;
  d.SetLink(&DisplayLoopTest::link, this);
  d.SetInitEvent(&DisplayLoopTest::init, this);
  d.SetEndEvent(&Ends::end, this);
  GLWindow::gWinMng.Attach(d);
  auto kept = std::make_unique<GLTex>();
  auto unregistered = std::make_unique<GLTex>();
  std::atomic<bool> loaded{false};
  ASSERT_TRUE(d.Start());
  GLWindow::gWinMng.Post([&] {
    const uint8_t pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    kept->LoadPixels(pixels, 2, 2, 4);
    unregistered->LoadPixels(pixels, 2, 2, 4);
    glrelease::Register(kept.get(), [t = kept.get()] { t->Dispose(); });
    loaded = kept->GetTexture() != 0 && unregistered->GetTexture() != 0;
  });
  ASSERT_TRUE(testwait::Eventually([&] { return loaded.load(); }));
  d.Stop();
  ASSERT_FALSE(glrelease::ContextCurrent()) << "the test thread must not hold the context";

  const uint64_t before = glrelease::ReleasedWithoutContext();
  EXPECT_EQ(kept->GetTexture(), 0u) << "the end event did not release it";
  glrelease::Unregister(kept.get());
  kept.reset();
  EXPECT_EQ(glrelease::ReleasedWithoutContext(), before) << "a kept texture was deleted without a context";
  unregistered.reset();
  EXPECT_EQ(glrelease::ReleasedWithoutContext(), before + 1) << "the late release went unseen";
}
