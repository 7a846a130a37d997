// A wall panel's months in minutes: oxa-sim goes away and comes back on the
// same port every 20 s for 5 minutes. Each time the client must be back
// within its back-off + 10 s without ever showing the login window, and at
// the end it holds no more descriptors or threads than at the start, and
// about the same memory. Runs only as the ctest entry e2e_reconnect_soak
// (label "soak"), which sets OXA_SOAK; OXA_SOAK_SECONDS shortens it by hand.
#include "e2e/E2EProgram.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/HXReconnect.h"
#include "app/HXReconnectBar.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

int countEntries(const char* dir) {
  int n = 0;
  if (DIR* d = ::opendir(dir)) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

long rssKiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Usage {
  long rss;
  int fds, threads;
};

Usage now() {
  return {rssKiB(), countEntries("/proc/self/fd"), countEntries("/proc/self/task")};
}

class ReconnectSoak : public Session {
 protected:
  void SetUp() override {
    if (!std::getenv("OXA_SOAK")) GTEST_SKIP() << "run by the ctest entry e2e_reconnect_soak";
    Session::SetUp();
    hx_set_reconnect_base_ms(1000);
  }
  std::unique_ptr<OxaSimProcess> Serve(uint16_t port) {
    auto sim = std::make_unique<OxaSimProcess>();
    std::string error;
    OxaSimProcess::Files f(OXA_E2E_DIR "/users.txt", OXA_E2E_DIR "/home.xml", "",
                           {"--heartbeat-ms", "1000", "--port", std::to_string(port)});
    EXPECT_TRUE(sim->Start(f, &error)) << error;
    return sim;
  }
  // Waits until `done` holds, failing the test if a login window ever shows.
  bool WaitNoLogin(const std::function<bool()>& done, int ms) {
    return WaitFor(
        [&] {
          if (hxshell::Live(hxshell::TheShell().login)) sawLogin_ = true;
          return done();
        },
        ms);
  }
  bool sawLogin_ = false;
};

}  // namespace

TEST_F(ReconnectSoak, TheServerComesAndGoesEveryTwentySecondsForFiveMinutes) {
  using Clock = std::chrono::steady_clock;
  const char* secondsText = std::getenv("OXA_SOAK_SECONDS");
  const int seconds = secondsText ? std::atoi(secondsText) : 300;
  const auto period = std::chrono::seconds(20);
  StartSim();
  const uint16_t port = sim_.Port();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  const GLRect lights = OpenLightsWindow(menu);
  ASSERT_GE(lights.left, 0);
  HXWindow* win = e2e::Locked([] { return HXMenu::gWin; });
  const BiInt sw = FirstSwitch(lights);
  // The first reconnect warms what any session keeps for the rest of the
  // run (pictures, fonts, the allocator's pools): the figures count from after it.
  Usage start{};

  std::unique_ptr<OxaSimProcess> sim;
  sim_.Stop();
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  int cycles = 0;
  long slowestMs = 0;
  bool on = false;
  for (auto cycle = Clock::now(); cycle < end; cycle += period) {
    // Down for half the period: the client backs off meanwhile. The outage's
    // length is the scenario itself, not a guess at how long the client takes.
    ASSERT_TRUE(WaitNoLogin([] { return hx_reconnect_bar() != nullptr; }, 15000)) << "cycle " << cycles;
    std::this_thread::sleep_until(cycle + period / 2);
    sim = Serve(port);
    const auto back = Clock::now();
    // Its back-off (at most the cap) + 10 s.
    const int bound = hx_backoff_ms(1000, 1000, 1.0) + 10000;
    ASSERT_TRUE(WaitNoLogin([&] { return hx_reconnect_bar() == nullptr && e2e::Reaches(win, sw); }, bound))
        << "no reconnect within " << bound << " ms in cycle " << cycles;
    const long tookMs =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count());
    slowestMs = std::max(slowestMs, tookMs);
    // Up: presses reach this server, which stays up for the rest of the period.
    for (int press = 0; press < 2; ++press) {
      const size_t mark = sim->LineCount();
      Click(sw.x, sw.y);
      on = !on;
      const std::string change = std::string("cmd=8 parameter-change sid=5 value=") + (on ? "01" : "00");
      ASSERT_GE(sim->WaitForLine(change, 5000, mark), 0) << "cycle " << cycles;
    }
    std::this_thread::sleep_until(cycle + period);
    ASSERT_TRUE(hxshell::JoinWorkers(10000));
    const Usage u = now();
    if (cycles == 0) start = u;
    std::printf("soak cycle %d: reconnect %ld ms, RSS %ld KiB, fds %d, threads %d\n", cycles, tookMs, u.rss, u.fds,
                u.threads);
    sim->Stop();
    ++cycles;
  }
  ASSERT_TRUE(WaitNoLogin([] { return hx_reconnect_bar() != nullptr; }, 15000));
  sim = Serve(port);
  ASSERT_TRUE(WaitNoLogin([&] { return hx_reconnect_bar() == nullptr && e2e::Reaches(win, sw); }, 46000));
  EXPECT_FALSE(sawLogin_) << "the login window showed";
  ASSERT_TRUE(hxshell::JoinWorkers(10000));
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const Usage last = now();
  std::printf("soak: %d cycles, slowest reconnect %ld ms; RSS %ld -> %ld KiB, fds %d -> %d, threads %d -> %d\n", cycles,
              slowestMs, start.rss, last.rss, start.fds, last.fds, start.threads, last.threads);
  EXPECT_LE(last.fds, start.fds) << "descriptors leak across reconnects";
  EXPECT_LE(last.threads, start.threads) << "threads leak across reconnects";
  EXPECT_LT(last.rss - start.rss, 16L * 1024) << "memory grows across reconnects";
  sim->Stop();
}
