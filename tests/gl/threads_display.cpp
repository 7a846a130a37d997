// The display loop: deadline arithmetic, the order of a frame's steps, pacing
// on a scripted clock, Pause/Start/Stop, and a real frame read back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/VRedraw.h"
#include "base/vAnimation.h"
#include "gl/GLEnv.h"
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
// of the script; waits are recorded and return at once. When the script runs
// out, the loop is told to stop (a wait answers false).
class ScriptedDisplay : public VDisplay {
 public:
  std::vector<std::pair<unsigned long, long>> clock;
  std::vector<uint32_t> msClock;
  std::vector<std::pair<unsigned long, long>> waits;
  std::vector<uint32_t> msWaits;
  // Called with the wait's index before it answers (on the display thread).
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
    if (onWait) onWait(waits.size() - 1);
    return next_ < clock.size();
  }
  uint32_t ReadMilliseconds() override { return msClock.at(std::min(next_++, msClock.size() - 1)); }
  bool WaitMilliseconds(uint32_t ms) override {
    msWaits.push_back(ms);
    return next_ < msClock.size();
  }

 private:
  size_t next_ = 0;
};

// The real loop on the wall clock, counting the pacing waits it has begun: a
// paused loop is seen going round by its waits, not by the time passing.
class CountingDisplay : public VDisplay {
 public:
  std::atomic<int> waits{0};

 protected:
  bool WaitUntil(unsigned long sec, long usec) override {
    ++waits;
    return VDisplay::WaitUntil(sec, usec);
  }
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

// Drawing on demand: the loop keeps its pace (one wait per period) but draws
// a frame only after a change was marked outside the frame, while an
// animation plays, or when the frame itself asked for the next one; what the
// drawing code marks while it draws does not count.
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
  EXPECT_EQ(d.waits.size(), 8u) << "the pace is kept";
  std::vector<long> drawn;
  for (const auto& t : log_.linkTimes) drawn.push_back(t.second / 16666);
  // 0: the first frame; 2: the mark; 4: the animation; 5: asked for by frame 4.
  EXPECT_EQ(drawn, (std::vector<long>{0, 2, 4, 5}));
  EXPECT_EQ(ctx_->SwapCount(), 4);
  EXPECT_EQ(d.FramesDrawn(), 4u);
  EXPECT_EQ(d.Rounds(), 8u);
}

// While paused the loop keeps waiting out its periods but draws nothing: no
// clear, link, window pass or swap until Start() again.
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
  EXPECT_EQ(d.waits.size(), 6u) << "the pacing goes on while paused";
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

// The real loop on the wall clock: it draws, a pause stops the drawing, Start
// resumes it, Stop frees the windows and ends the run; the frame drawn is the
// cleared stage.
TEST_F(DisplayLoopTest, RealLoopPausesResumesAndStops) {
  CountingDisplay d;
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
  // A frame under way when Pause came may still finish before its wait; the
  // second wait from now begins after a whole round inside the pause.
  const int atPause = d.waits;
  ASSERT_TRUE(Eventually([&] { return d.waits >= atPause + 2; }));
  const int pausedSwaps = ctx_->SwapCount();
  const int pausedWaits = d.waits;
  ASSERT_TRUE(Eventually([&] { return d.waits >= pausedWaits + 5; }));
  EXPECT_EQ(ctx_->SwapCount(), pausedSwaps) << "five rounds of the paused loop drew nothing";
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
