// The bare display loop drawing the cleared 320 × 480 stage in a visible
// window (run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1, like the program):
//   fps             frames per second between the first and the last frame
//   fps_wall        frames per wall-clock second including start and stop
//   cpu_us/frame    display-thread CPU time per frame (clear, link, swap, pacing)
//   rounds          loop rounds in the run (drawn or not)
// At 60 fps the loop should hold 60 with the CPU mostly idle; the unpaced
// variant shows the ceiling of a bare frame. The idle variant draws on demand
// with nothing changing, as an idle stage: one frame, then the display thread
// sleeps (a few rounds and next to no CPU for the whole second).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "base/VThread.h"
#include "gl/GLEnv.h"
#include "gl/VDisplay.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformWindow.h"

namespace {

struct Stage {
  PlatformApp app;
  PlatformWindow window;
  bool ok = false;
  Stage() {
    std::string error;
    ok = app.Init(&error) && window.Create(320, 480, "oxa bench", true, &error);
    if (!ok) std::fprintf(stderr, "display_loop: %s\n", error.c_str());
  }
};

Stage& stage() {
  static Stage* s = new Stage;  // lives to the end: see GLTestContext on the GL driver
  return *s;
}

struct Run {
  GLEnv* env;
  PlatformWindow* window;
  std::atomic<long> frames{0};
  // Start times of the first and the last frame, microseconds (display thread).
  double firstUs = 0, lastUs = 0;
  double threadCpuSeconds = 0;  // written by the end event, read after Stop()
};

double threadCpu() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void onInit(void* user) {
  auto* r = static_cast<Run*>(user);
  r->env->SetWindow(r->window);
  r->env->SetClearMode(GL_COLOR_BUFFER_BIT);
  r->env->SetDepthTest(false);
  r->env->SetClearColor(24 / 255.0f, 26 / 255.0f, 31 / 255.0f, 1.0f);
  r->threadCpuSeconds = threadCpu();
}

void onEnd(void* user) {
  auto* r = static_cast<Run*>(user);
  r->threadCpuSeconds = threadCpu() - r->threadCpuSeconds;
  r->env->SetWindow(nullptr);
}

void onFrame(void* user, unsigned long sec, long usec) {
  auto* r = static_cast<Run*>(user);
  const double t = sec * 1e6 + usec;
  if (r->frames.fetch_add(1) == 0) r->firstUs = t;
  r->lastUs = t;
}

void runLoop(benchmark::State& state, float fps, bool onDemand = false) {
  Stage& s = stage();
  if (!s.ok) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  long frames = 0, intervals = 0;
  uint64_t rounds = 0;
  double cpu = 0, wall = 0, paced = 0;
  for (auto _ : state) {
    GLEnv env;
    Run run;
    run.env = &env;
    run.window = &s.window;
    VDisplay display;
    display.SetLink(&onFrame, &run);
    display.SetInitEvent(&onInit, &run);
    display.SetEndEvent(&onEnd, &run);
    display.SetFPS(fps);
    display.SetDrawOnDemand(onDemand);
    const auto t0 = std::chrono::steady_clock::now();
    display.Start();
    // The main thread keeps the platform's events flowing, as in the program.
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(1)) s.app.PumpEvents(s.window, 0.05);
    display.Stop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    frames += run.frames.load();
    rounds += display.Rounds();
    intervals += std::max(run.frames.load() - 1, 0L);
    paced += (run.lastUs - run.firstUs) / 1e6;
    cpu += run.threadCpuSeconds;
    wall += seconds;
  }
  // The rate between the first and the last frame (the loop's own pace) and
  // over the whole run including start and stop.
  state.counters["fps"] = paced > 0 ? intervals / paced : 0;
  state.counters["fps_wall"] = frames / wall;
  state.counters["cpu_us/frame"] = frames ? cpu * 1e6 / frames : 0;
  state.counters["cpu_share"] = cpu / wall;
  state.counters["rounds"] = static_cast<double>(rounds) / state.iterations();
}

void BM_DisplayLoop60(benchmark::State& state) {
  runLoop(state, 60.0f);
}
void BM_DisplayLoopUnpaced(benchmark::State& state) {
  runLoop(state, 1e6f);
}
void BM_DisplayLoopIdleOnDemand(benchmark::State& state) {
  runLoop(state, 60.0f, true);
}

BENCHMARK(BM_DisplayLoop60)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayLoopUnpaced)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayLoopIdleOnDemand)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
