// VThread: stopping, joining, self-deletion and suspended starts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "base/VThread.h"
#include "base/VTime.h"
#include "support/Waits.h"

namespace {

using namespace std::chrono_literals;
using testwait::Eventually;
using testwait::EventuallyBlocked;

// Worker loop of the usual shape: one step, then a stoppable wait.
struct LoopState {
  std::atomic<int> steps{0};
  std::atomic<bool> returned{false};
  std::atomic<bool> lastWait{true};
  std::atomic<pid_t> tid{0};
  uint32_t period = 60000;  // long: only Stop ends the wait
};

void loopWork(VThread* t, void* user) {
  auto* s = static_cast<LoopState*>(user);
  s->tid = testwait::ThisThreadId();
  do {
    ++s->steps;
  } while ((s->lastWait = t->WaitContinue(s->period)));
  s->returned = true;
}

// The worker has taken `steps` steps and sleeps in the wait after the last.
bool waitingAfterStep(const LoopState& s, int steps) {
  return Eventually([&] { return s.steps == steps && s.tid != 0; }) && EventuallyBlocked(s.tid) && s.steps == steps;
}

TEST(VThread, StopWakesALongWaitAndJoins) {
  LoopState s;
  VThread t(loopWork, &s, false);
  ASSERT_TRUE(t.Start());
  EXPECT_TRUE(t.Running());
  // Stop must interrupt the wait, not arrive before it.
  ASSERT_TRUE(waitingAfterStep(s, 1));
  t.Stop();  // returns only after the work function has returned
  EXPECT_TRUE(s.returned);
  EXPECT_FALSE(s.lastWait);
  EXPECT_FALSE(t.Running());
  EXPECT_EQ(s.steps, 1);
}

TEST(VThread, StopBetweenWaitsMakesTheNextWaitAnswerFalse) {
  std::promise<void> inStep, release;
  std::shared_future<void> released = release.get_future().share();
  struct Ctx {
    std::promise<void>* inStep;
    std::shared_future<void> released;
    std::atomic<int> waitCode{-1};
  } ctx{&inStep, released};
  VThread t;
  t.SetWork(
      [](VThread* th, void* u) {
        auto* c = static_cast<Ctx*>(u);
        c->inStep->set_value();
        c->released.wait();  // busy in its step while Stop arrives
        c->waitCode = th->WaitContinueRet(60000u);
      },
      &ctx);
  ASSERT_TRUE(t.Start());
  inStep.get_future().wait();
  std::atomic<pid_t> stopperTid{0};
  std::thread stopper([&] {
    stopperTid = testwait::ThisThreadId();
    t.Stop();
  });
  // Stop signals, then joins: once the stopper blocks, the signal was given
  // while the worker was still in its step.
  ASSERT_TRUE(Eventually([&] { return stopperTid != 0; }));
  EXPECT_TRUE(EventuallyBlocked(stopperTid));
  EXPECT_TRUE(t.Running());
  release.set_value();
  stopper.join();
  EXPECT_EQ(ctx.waitCode, 0);  // 0: stopped
  EXPECT_FALSE(t.Running());
}

TEST(VThread, StopOnIdleThreadReturnsAtOnce) {
  VThread t;
  t.Stop();
  EXPECT_FALSE(t.Running());
  EXPECT_FALSE(t.Start());  // still no work function
  EXPECT_EQ(t.Start2(), -2);
}

TEST(VThread, WaitOfZeroGoesOnUnlessStopping) {
  std::atomic<int> first{-1};
  VThread t;
  t.SetWork([](VThread* th, void* u) { *static_cast<std::atomic<int>*>(u) = th->WaitContinue(0u); }, &first);
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(Eventually([&] { return !t.Running(); }));
  t.Stop();
  EXPECT_EQ(first, 1);
}

TEST(VThread, WaitUntilAPastDeadlineGoesOnAtOnce) {
  std::atomic<int> codes[2] = {{-1}, {-1}};
  VThread t;
  t.SetWork(
      [](VThread* th, void* u) {
        auto* c = static_cast<std::atomic<int>*>(u);
        c[0] = th->WaitContinueUntilRet(0L, 0L);  // the monotonic clock's origin
        c[1] = th->WaitContinueUntil(uint64_t{0}) ? 1 : 0;
      },
      codes);
  ASSERT_TRUE(t.Start());
  t.Stop();
  // Whether Stop came before or after the waits, each answered at once.
  EXPECT_TRUE(codes[0] == 60 || codes[0] == 0);
  EXPECT_NE(codes[1], -1);
}

// An absolute deadline is a reading of the monotonic clock (VTime) plus the
// wait: a minute from now on that clock keeps the worker waiting until Stop.
// Read on the wall clock, that value would lie decades in the past.
TEST(VThread, WaitUntilReadsItsDeadlineOnTheMonotonicClock) {
  struct State {
    std::atomic<pid_t> tid{0};
    std::atomic<int> code{-1};
  } st;
  VThread t;
  t.SetWork(
      [](VThread* th, void* u) {
        auto* s = static_cast<State*>(u);
        long sec = 0, usec = 0;
        VTime::Time(sec, usec);
        s->tid = testwait::ThisThreadId();
        s->code = th->WaitContinueUntilRet(sec + 60, usec);
      },
      &st);
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(Eventually([&] { return st.tid != 0; }));
  ASSERT_TRUE(EventuallyBlocked(st.tid));
  EXPECT_EQ(st.code, -1) << "the wait ended before its deadline";
  t.Stop();
  EXPECT_EQ(st.code, VEvent::kSignalled);
}

TEST(VThread, StartOnARunningThreadRestartsItWithTheStopCleared) {
  LoopState s;
  VThread t(loopWork, &s, false);
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(waitingAfterStep(s, 1));
  s.tid = 0;
  ASSERT_TRUE(t.Start());  // stops and joins the first run
  ASSERT_TRUE(s.returned);
  s.returned = false;
  // The second run's first wait must not see the first run's stop: it blocks.
  EXPECT_TRUE(waitingAfterStep(s, 2));
  EXPECT_FALSE(s.returned);
  EXPECT_TRUE(t.Running());
  t.Stop();
  EXPECT_TRUE(s.returned);
}

TEST(VThread, MemberThreadCanRunAgainAfterItFinished) {
  std::atomic<int> runs{0};
  VThread t;
  t.SetWork([](VThread*, void* u) { ++*static_cast<std::atomic<int>*>(u); }, &runs);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(Eventually([&] { return runs == i && !t.Running(); }));
  }
  t.Stop();
}

TEST(VThread, DestructorStopsAndJoins) {
  LoopState s;
  {
    VThread t(loopWork, &s, false);
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(waitingAfterStep(s, 1));  // the destructor must end a wait
  }
  EXPECT_TRUE(s.returned);
}

// A heap worker that tells the test when its object is destroyed.
class NotifyingThread : public VThread {
 public:
  explicit NotifyingThread(std::promise<void>* gone) : gone_(gone) {}
  ~NotifyingThread() override { gone_->set_value(); }

 private:
  std::promise<void>* gone_;
};

TEST(VThread, SelfDeletingWorkerDeletesItselfAfterItsWork) {
  std::promise<void> gone;
  std::atomic<bool> worked{false};
  auto* t = new NotifyingThread(&gone);
  t->SetWork([](VThread*, void* u) { *static_cast<std::atomic<bool>*>(u) = true; }, &worked);
  t->SetAutoRelease(true);
  ASSERT_TRUE(t->Start());
  // From here on the object belongs to the thread; it must go away by itself.
  ASSERT_EQ(gone.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(worked);
}

TEST(VThread, SelfDeletingWorkerStoppedByItsCreator) {
  std::promise<void> gone;
  LoopState s;
  auto* t = new NotifyingThread(&gone);
  t->SetWork(loopWork, &s);
  t->SetAutoRelease(true);
  ASSERT_TRUE(t->Start());
  ASSERT_TRUE(waitingAfterStep(s, 1));
  EXPECT_FALSE(t->Start());  // a running self-deleting worker is not restarted
  t->Stop();                 // signals only; the object deletes itself
  ASSERT_EQ(gone.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(s.returned);
}

TEST(VThread, SetAutoReleaseIsIgnoredWhileRunning) {
  LoopState s;
  VThread t(loopWork, &s, false);
  ASSERT_TRUE(t.Start());
  t.SetAutoRelease(true);  // must not make the stack object delete itself
  t.Stop();
  EXPECT_TRUE(s.returned);
  EXPECT_FALSE(t.Running());
}

// The thread behind `t` is seen asleep in a wait.
bool threadBlocks(const VThread& t) {
  const pid_t tid = testwait::ThreadIdOf(t.GetThreadHandle());
  return tid != 0 && EventuallyBlocked(tid);
}

TEST(VThread, SuspendedThreadRunsOnlyAfterStart) {
  std::atomic<int> runs{0};
  // The suspended thread must be seen asleep in its wait for Start, not
  // merely slow to run.
  VThread t([](VThread*, void* u) { ++*static_cast<std::atomic<int>*>(u); }, &runs, true);
  EXPECT_TRUE(t.Running());
  EXPECT_TRUE(threadBlocks(t));
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(Eventually([&] { return runs == 1 && !t.Running(); }));

  // A second suspended run waits again: the first resume left nothing behind.
  t.CreateSuspended(true);
  EXPECT_TRUE(threadBlocks(t));
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(Eventually([&] { return runs == 2 && !t.Running(); }));
  t.Stop();
}

TEST(VThread, ResumeBeforeTheThreadReachedItsWaitIsNotLost) {
  for (int i = 0; i < 50; ++i) {
    std::atomic<int> runs{0};
    VThread t([](VThread*, void* u) { ++*static_cast<std::atomic<int>*>(u); }, &runs, true);
    ASSERT_TRUE(t.Start());  // at once: the new thread has most likely not waited yet
    ASSERT_TRUE(Eventually([&] { return runs == 1; })) << "run " << i;
    t.Stop();
  }
}

TEST(VThread, StopOfASuspendedThreadEndsItWithoutWork) {
  std::atomic<int> runs{0};
  {
    VThread t([](VThread*, void* u) { ++*static_cast<std::atomic<int>*>(u); }, &runs, true);
    t.Stop();  // must not hang on a thread that waits to be resumed
    EXPECT_FALSE(t.Running());
  }
  EXPECT_EQ(runs, 0);
}

TEST(VThread, ThreadIdentity) {
  struct Ids {
    VThread* t;
    std::atomic<bool> self{false};
  } ids;
  VThread t;
  ids.t = &t;
  t.SetWork(
      [](VThread* th, void* u) {
        auto* i = static_cast<Ids*>(u);
        i->self = VThread::EqualThread(th->GetThreadID(), VThread::GetCurrentThreadID()) &&
                  VThread::EqualThread(th->GetThreadHandle(), VThread::GetCurrentThreadHandle());
        th->Stop();  // from the worker: signals, must not try to join itself
      },
      &ids);
  ASSERT_TRUE(t.Start());
  t.Stop();
  EXPECT_TRUE(ids.self);
  EXPECT_FALSE(VThread::EqualThread(t.GetThreadID(), VThread::GetCurrentThreadID()));
}

}  // namespace
