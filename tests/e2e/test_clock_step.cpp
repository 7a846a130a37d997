// A step of the system clock during a session changes nothing the user sees:
// with the wall clock set an hour back, then an hour forward (as NTP does to
// a wall panel after boot), a switch press still reaches the server, the
// window keeps drawing and the session stays open.
//
// The step is real for the whole program: the test runs under libfaketime
// (the ctest entry e2e_clock_step_faketime preloads it), which moves every
// wall-clock reading of this process and of oxa-sim — time(), gettimeofday(),
// clock_gettime(CLOCK_REALTIME), waits with a wall-clock deadline — by the
// offset in a timestamp file the test rewrites, and leaves the monotonic
// clock alone (FAKETIME_DONT_FAKE_MONOTONIC=1). Without libfaketime it skips.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e/E2EProgram.h"
#include "elements/HXOnOff.h"
#include "net/obrLimits.h"
#include "ui/HXWElement.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class ClockStep : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    if (HasFatalFailure()) return;
    const char* preload = std::getenv("LD_PRELOAD");
    const char* stamp = std::getenv("FAKETIME_TIMESTAMP_FILE");
    if (!preload || !std::strstr(preload, "faketime") || !stamp) {
      const char* why = std::getenv("OXA_CLOCK_STEP_SKIP");
      GTEST_SKIP() << "needs libfaketime preloaded with FAKETIME_TIMESTAMP_FILE: run the ctest entry "
                      "e2e_clock_step_faketime (Debian package faketime)"
                   << (why ? std::string("; ") + why : std::string());
    }
    stamp_ = stamp;
    ASSERT_TRUE(Step(0)) << "libfaketime does not follow " << stamp_;
    // A client heartbeat every half second: each one the server logs shows
    // the send thread's timing going on across the step.
    obrin::obrTimeLimits limits;
    limits.heartbeatMs = 500;
    obrin::obrTimeLimits::SetForTesting(limits);
  }
  void TearDown() override {
    Session::TearDown();
    if (stamp_.empty()) return;
    obrin::obrTimeLimits::ResetForTesting();
    Step(0);
  }

  // Sets the wall clock `offsetS` seconds away from the true time and checks
  // that this process reads it so: the wall clock less the monotonic clock
  // moved by the change of offset.
  bool Step(long offsetS) {
    // Read here, not through the program's clocks, which are under test.
    auto wallLessMonotonicUs = [] {
      using namespace std::chrono;
      return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() -
             duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    };
    const int64_t before = wallLessMonotonicUs();
    const std::string tmp = stamp_ + ".new";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "%+ld\n", offsetS);
    std::fclose(f);
    if (std::rename(tmp.c_str(), stamp_.c_str()) != 0) return false;
    const int64_t wantUs = static_cast<int64_t>(offsetS - offsetS_) * 1000000;
    offsetS_ = offsetS;
    return testwait::Eventually([&] {
      const int64_t moved = wallLessMonotonicUs() - before;
      return std::llabs(moved - wantUs) < 5000000;
    });
  }

  // The on/off control of the row under the point (null when none is there).
  static HXOnOff* SwitchAt(const BiInt& p) {
    return e2e::Locked([&]() -> HXOnOff* {
      for (GLWindow* w : GLWindow::GetWindowsArray())
        if (auto* row = dynamic_cast<HXWElement*>(w)) {
          const GLRect r = row->GetScreenRect();
          if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom &&
              row->GetPendingState() != GLWindow::kDestroyPending)
            return dynamic_cast<HXOnOff*>(row->GetControl());
        }
      return nullptr;
    });
  }

  std::string stamp_;
  long offsetS_ = 0;
};

}  // namespace

TEST_F(ClockStep, AnHourBackAndForwardDuringASessionChangesNothing) {
  StartSim();
  const size_t start = sim_.LineCount();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  const GLRect wr = OpenLightsWindow(menu);
  ASSERT_GE(wr.left, 0);
  const BiInt sw = FirstSwitch(wr);
  HXOnOff* onOff = SwitchAt(sw);
  ASSERT_NE(onOff, nullptr) << "no switch in the first row";
  bool on = e2e::Locked([&] { return onOff->GetValue(); });

  const struct {
    const char* what;
    long offsetS;
  } steps[] = {
      {"an hour back", -3600},
      {"an hour forward", 0},
      {"another hour forward", 3600},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(Step(s.offsetS)) << "the wall clock did not move";
    const size_t mark = sim_.LineCount();
    const uint64_t shown = e2e::Display::Get().FramesShown();
    // Two client heartbeats after the step: the send thread keeps its pace,
    // and the receive thread has checked its watchdog many times meanwhile
    // (it would have closed the session on the first check if it timed the
    // silence with the wall clock).
    const long first = sim_.WaitForLine("cmd=4 heartbeat", 5000, mark);
    ASSERT_GE(first, 0) << "no heartbeat after the step";
    ASSERT_GE(sim_.WaitForLine("cmd=4 heartbeat", 5000, static_cast<size_t>(first) + 1), 0);

    Click(sw.x, sw.y);
    on = !on;
    const std::string change = std::string("cmd=8 parameter-change sid=5 value=") + (on ? "01" : "00");
    ASSERT_GE(sim_.WaitForLine(change, 5000, mark), 0) << "the press did not reach the server";
    EXPECT_TRUE(WaitFor([&] { return onOff->GetValue() == on; }, 5000)) << "the server's echo is not shown";
    EXPECT_FALSE(e2e::Display::Get().NextFrame().Empty()) << "the window stopped drawing";
    EXPECT_GT(e2e::Display::Get().FramesShown(), shown);
    EXPECT_EQ(FindBox(L"Connection lost\nOk to login"), nullptr);
  }

  // Not one connection was closed, by either side.
  const std::vector<std::string> lines = sim_.Lines();
  for (size_t i = start; i < lines.size(); ++i) EXPECT_NE(lines[i].rfind("close ", 0), 0u) << lines[i];
  EXPECT_TRUE(e2e::Locked([&] { return GLWindow::WinExist(menu); })) << "the session's menu is gone";
}
