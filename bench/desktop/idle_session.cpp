// What an idle session costs: the program core (display loop, shell, session
// client, workers: the in-process program of tests/e2e/E2EProgram.h) logged in
// to a real oxa-sim on loopback, left alone on its menu. Over the idle stretch
// it reports the CPU of one core the process used and its threads' wake-ups a
// second (voluntary + involuntary context switches summed over
// /proc/self/task/*/status), for the whole process and per thread, so a
// thread that wakes on a timer shows by name. oxa-sim sends its heartbeat
// every 30 s, as the client does: nothing else crosses the link.
//
// Run (release build, under an X server with the software renderer):
//   cmake --build build --target bench_idle_session
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" build/bin/bench_idle_session
// The server serves the demo interface (resources/demo/demo.xml), as in the
// README's trial; OXA_BENCH_INTERFACE=FILE serves another one, and
// OXA_BENCH_IDLE_SECONDS changes the 20 s idle stretch. The goal is at most
// 0.3 % of a core and at most 20 wake-ups a second.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "e2e/E2EProgram.h"

namespace {

int idleSeconds() {
  const char* v = std::getenv("OXA_BENCH_IDLE_SECONDS");
  const int s = v ? std::atoi(v) : 0;
  return s > 0 ? s : 20;
}

struct ThreadCounts {
  std::string name;
  long switches = 0;
};

long field(const std::string& status, const char* key) {
  const size_t at = status.find(key);
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + std::strlen(key));
}

std::map<pid_t, ThreadCounts> threadSwitches() {
  std::map<pid_t, ThreadCounts> out;
  DIR* d = ::opendir("/proc/self/task");
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string dir = std::string("/proc/self/task/") + e->d_name;
    std::ifstream st(dir + "/status");
    const std::string status((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
    std::ifstream comm(dir + "/comm");
    ThreadCounts c;
    std::getline(comm, c.name);
    c.switches = field(status, "\nvoluntary_ctxt_switches:") + field(status, "\nnonvoluntary_ctxt_switches:");
    out[static_cast<pid_t>(std::atol(e->d_name))] = c;
  }
  ::closedir(d);
  return out;
}

double cpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class IdleSession : public e2e::Session {
 protected:
  void StartQuietSim() {
    std::string error;
    const char* chosen = std::getenv("OXA_BENCH_INTERFACE");
    const std::string interfaceFile = chosen && *chosen ? chosen : OXA_DEMO_XML;
    OxaSimProcess::Files f(OXA_E2E_DIR "/users.txt", interfaceFile, "", {"--heartbeat-ms", "30000"});
    ASSERT_TRUE(sim_.Start(f, &error)) << error;
  }
};

}  // namespace

TEST_F(IdleSession, CpuAndWakeUps) {
  StartQuietSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  // The menu's slide-in and the first values settle before the stretch.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const int seconds = idleSeconds();
  const auto before = threadSwitches();
  const uint64_t framesBefore = e2e::Display::Get().FramesShown();
  const double cpuBefore = cpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = cpuSeconds() - cpuBefore;
  const auto after = threadSwitches();
  const uint64_t frames = e2e::Display::Get().FramesShown() - framesBefore;

  long total = 0;
  std::printf("\n%-8s %-18s %10s\n", "tid", "thread", "wakes/s");
  for (const auto& kv : after) {
    const auto b = before.find(kv.first);
    const long n = kv.second.switches - (b == before.end() ? 0 : b->second.switches);
    total += n;
    std::printf("%-8d %-18s %10.2f\n", kv.first, kv.second.name.c_str(), n / wall);
  }
  const double cpuPct = 100.0 * cpu / wall;
  const double wakes = total / wall;
  std::printf("\nidle session, %.1f s: CPU %.3f %% of a core, %.1f wake-ups/s, %llu frames drawn\n", wall, cpuPct,
              wakes, static_cast<unsigned long long>(frames));
  std::printf("goal: <= 0.3 %% of a core, <= 20 wake-ups/s: %s\n", cpuPct <= 0.3 && wakes <= 20 ? "met" : "NOT met");
  // The bench thread's own sleep and this report's reads count a handful.
  RecordProperty("cpu_percent", std::to_string(cpuPct));
  RecordProperty("wakeups_per_s", std::to_string(wakes));
}
