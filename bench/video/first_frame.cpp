// Time from Load to the first decoded frame, and CPU per decoded frame, for
// our decoder and for the ffmpeg program on the same local H.264 stream in
// the same run.
//
//   BM_DecoderLoadToFirstFrame   Load (pre-buffering included) + Play -> first due frame
//   BM_FfmpegFirstFrame          ffmpeg -i clip -frames:v 1 -f null -   (process start included)
//   BM_DecoderCpuPerFrame        every frame of the clip, CPU time of this process / frames
//   BM_FfmpegCpuPerFrame         ffmpeg -i clip -f null -, the child's CPU time / frames
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "video/VAVideo.h"

extern char** environ;

namespace {

constexpr int kFrames = 250;  // 10 s at 25 fps

// Runs a command to its end; the child's user + system CPU seconds, or -1.
double Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int err = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) return -1;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// A 1280 × 720 H.264 stream in MPEG-TS, made once per run.
const std::string& Clip() {
  static const std::string path = [] {
    std::string p = "/tmp/oxa_bench_video_" + std::to_string(getpid()) + ".ts";
    Run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
         "testsrc2=size=1280x720:rate=25:duration=" + std::to_string(kFrames / 25), "-c:v", "libx264", "-preset",
         "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-f", "mpegts", p});
    std::atexit([] { std::remove(("/tmp/oxa_bench_video_" + std::to_string(getpid()) + ".ts").c_str()); });
    return p;
  }();
  return path;
}

double ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_DecoderLoadToFirstFrame(benchmark::State& state) {
  const std::string& clip = Clip();
  for (auto _ : state) {
    VAVideo v;
    v.SetIgnoreTimeStamps(true);
    v.SetPreBuffering(float(state.range(0)) / 100.0f);
    if (!v.LoadLocalFile(clip.c_str()) || !v.Play()) {
      state.SkipWithError("load failed");
      break;
    }
    VAVFramePtr f;
    while (!(f = v.GetVFrame())) std::this_thread::yield();
    benchmark::DoNotOptimize(f->bytes.data());
    state.PauseTiming();
    v.Stop();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DecoderLoadToFirstFrame)->Arg(0)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegFirstFrame(benchmark::State& state) {
  const std::string& clip = Clip();
  for (auto _ : state) {
    if (Run({"ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-frames:v", "1", "-f", "null", "-"}) < 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  }
}
BENCHMARK(BM_FfmpegFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecoderCpuPerFrame(benchmark::State& state) {
  const std::string& clip = Clip();
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpu();
    VAVideo v;
    v.SetIgnoreTimeStamps(true);
    v.SetVideoCodecThreads(int(state.range(0)));
    if (!v.LoadLocalFile(clip.c_str()) || !v.Play()) {
      state.SkipWithError("load failed");
      break;
    }
    int64_t got = 0;
    for (;;) {
      // The reader ends after its decoders, so once it has, the ring holds the last frames.
      const bool ended = v.ReaderEnded();
      if (v.GetVFrame(INT64_MAX))
        ++got;
      else if (ended)
        break;
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    benchmark::DoNotOptimize(got);
    // Every decoded frame counts, also those the clock skipped as already late.
    frames += int64_t(v.GetDecodedFrames());
    v.Stop();
    cpu += ProcessCpu() - c0;
  }
  state.counters["frames"] = double(frames) / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = frames ? cpu * 1e3 / double(frames) : 0;
}
BENCHMARK(BM_DecoderCpuPerFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegCpuPerFrame(benchmark::State& state) {
  const std::string& clip = Clip();
  double cpu = 0;
  for (auto _ : state) {
    // Decoding and converting to RGB24 as our decoder does, nothing written.
    const double c = Run({"ffmpeg", "-nostdin", "-v", "error", "-threads", std::to_string(state.range(0)), "-i", clip,
                          "-pix_fmt", "rgb24", "-f", "null", "-"});
    if (c < 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
    cpu += c;
  }
  state.counters["cpu_ms_per_frame"] = cpu * 1e3 / double(kFrames) / double(state.iterations());
}
BENCHMARK(BM_FfmpegCpuPerFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
