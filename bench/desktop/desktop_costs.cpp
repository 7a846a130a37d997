// What the program costs on the desktop, each figure measured in the same run
// against a bare GLFW window of the same size drawing 20 quads
// (bench_bare_window):
//   - exec to the first complete welcome frame, against the bare window's
//     first frame;
//   - CPU of a core over an idle stretch on the demo menu, against the bare
//     window drawing every frame at 60 fps and drawing only on events;
//   - resident memory on the demo menu, against the bare window;
//   - CPU per second of video while the demo's camera row (DEMO -> Cameras
//     -> Entrance) plays its clip, against ffplay playing the same clip in a
//     window of the row's size (266 x 200) and against the floor: the bare
//     window uploading and drawing the same pictures at that size
//     (bench_bare_window video, fed by ffmpeg at the clip's rate);
//   - the same with the camera shown over the whole stage (a click on the
//     playing row), against ffplay in a window of the stage's size (320 x 480).
// The idle stretch is 20 s (OXA_BENCH_IDLE_SECONDS changes it). Each case is
// one run of the real processes; the counters carry the figures, and a summary
// with the ratios is printed at the end. With OXA_BENCH_MAPPINGS=1 the summary
// also lists where the resident memory lies, mapping by mapping (the sum of
// /proc/PID/smaps Rss per file, anonymous memory, heap), the program's against
// the bare window's at the end of the idle stretch, largest difference first.
//
// Run under an X server with the software renderer, as the tests do:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" build/bin/bench_desktop_costs
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kProgram = std::string(OXA_BIN_DIR) + "/oxa-remote";
const std::string kBare = std::string(OXA_BIN_DIR) + "/bench_bare_window";

long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int idleSeconds() {
  const char* v = std::getenv("OXA_BENCH_IDLE_SECONDS");
  const int s = v ? std::atoi(v) : 0;
  return s > 0 ? s : 20;
}

// A child process whose standard error is read for "trace STEP NS" lines.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) return;
    started_ = nowNs();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      for (const auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    err_ = fds[0];
  }
  ~Child() {
    Stop();
    if (err_ >= 0) close(err_);
  }
  pid_t Pid() const { return pid_; }
  long long Started() const { return started_; }

  // The clock value of trace step `step`, or -1 when it did not come in time.
  long long WaitTrace(const std::string& step, int timeoutMs) {
    const long long until = nowNs() + timeoutMs * 1000000LL;
    for (;;) {
      size_t nl;
      while ((nl = buf_.find('\n')) != std::string::npos) {
        std::istringstream line(buf_.substr(0, nl));
        buf_.erase(0, nl + 1);
        std::string who, word, name;
        long long at = 0;
        if (line >> who >> word >> name >> at && word == "trace") traces_[name] = at;
      }
      if (traces_.count(step)) return traces_[step];
      const long long left = until - nowNs();
      if (left <= 0 || err_ < 0) return -1;
      fd_set set;
      FD_ZERO(&set);
      FD_SET(err_, &set);
      timeval tv{0, static_cast<suseconds_t>(std::min<long long>(left / 1000, 100000))};
      if (select(err_ + 1, &set, nullptr, nullptr, &tv) > 0) {
        char b[4096];
        const ssize_t n = read(err_, b, sizeof b);
        if (n <= 0) return -1;
        buf_.append(b, static_cast<size_t>(n));
      }
    }
  }
  // User + system CPU time so far, seconds.
  double CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream s(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && (s >> field); ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  double RssMb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  long long started_ = 0;
  std::string buf_;
  std::map<std::string, long long> traces_;  // every step seen, in any order
};

// The program as a new user starts it: a folder of its own around a link to
// the build's program and its resources (outside a build tree, so settings
// go to the fresh HOME's folders), the welcome window first.
class ProgramTree {
 public:
  ProgramTree() {
    char tmpl[] = "/tmp/oxa-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root_ = tmpl;
    mkdir((root_ + "/bin").c_str(), 0755);
    mkdir((root_ + "/home").c_str(), 0755);
    if (symlink(kProgram.c_str(), (root_ + "/bin/oxa-remote").c_str()) != 0)
      root_.clear();
    else if (symlink(OXA_RESOURCES_DIR, (root_ + "/Resources").c_str()) != 0)
      root_.clear();
  }
  ~ProgramTree() {
    if (!root_.empty()) std::system(("rm -rf '" + root_ + "'").c_str());
  }
  bool Ok() const { return !root_.empty(); }
  std::vector<std::string> Argv() const { return {root_ + "/bin/oxa-remote"}; }
  std::map<std::string, std::string> Env() const {
    return {{"HOME", root_ + "/home"},
            {"XDG_CONFIG_HOME", root_ + "/home/.config"},
            {"XDG_STATE_HOME", root_ + "/home/.local/state"},
            {"OXA_STARTUP_TRACE", "1"}};
  }

 private:
  std::string root_;
};

std::map<std::string, double> gFigures;

// Resident kB by mapping ("[anon]" for anonymous memory) of a process.
using Mappings = std::map<std::string, long>;
std::map<std::string, Mappings> gMappings;  // by case name

bool wantMappings() {
  const char* v = std::getenv("OXA_BENCH_MAPPINGS");
  return v && *v && std::string(v) != "0";
}

Mappings residentByMapping(pid_t pid) {
  Mappings m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string name = "[anon]";
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string first;
    f >> first;
    if (first.empty()) continue;
    if (first.back() != ':') {  // a mapping's header: range perms offset dev inode [path]
      std::string perms, offset, dev, inode, path;
      f >> perms >> offset >> dev >> inode;
      std::getline(f >> std::ws, path);
      name = path.empty() ? "[anon]" : path;
    } else if (first == "Rss:") {
      long kb = 0;
      f >> kb;
      m[name] += kb;
    }
  }
  return m;
}

// Program against bare window, largest difference first.
void printMappings(const Mappings& program, const Mappings& bare) {
  std::vector<std::pair<long, std::string>> rows;
  Mappings all = program;
  for (const auto& kv : bare) all[kv.first] += 0;
  for (const auto& kv : all) {
    const long p = program.count(kv.first) ? program.at(kv.first) : 0;
    const long b = bare.count(kv.first) ? bare.at(kv.first) : 0;
    if (p || b) rows.emplace_back(p - b, kv.first);
  }
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("\nresident memory by mapping, kB (program on the demo menu, bare window, difference)\n");
  long tp = 0, tb = 0;
  for (const auto& r : rows) {
    const long p = program.count(r.second) ? program.at(r.second) : 0;
    const long b = bare.count(r.second) ? bare.at(r.second) : 0;
    tp += p;
    tb += b;
    if (p >= 64 || b >= 64 || r.first >= 32 || r.first <= -32)
      std::printf("  %8ld %8ld %+8ld  %s\n", p, b, r.first, r.second.c_str());
  }
  std::printf("  %8ld %8ld %+8ld  (all)\n", tp, tb, tp - tb);
}

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char b[256];
    while (fgets(b, sizeof b, p)) out += b;
    pclose(p);
  }
  return out;
}

bool haveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("needs an X server (xvfb-run)");
  return false;
}

void BM_FirstFrame_Bare(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  double sum = 0;
  int n = 0;
  for (auto _ : state) {
    Child c({kBare, "first-frame"}, {});
    const long long at = c.WaitTrace("first-frame", 20000);
    if (at < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    const double ms = static_cast<double>(at - c.Started()) / 1e6;
    sum += ms;
    ++n;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["first_frame_ms"] = sum / n;  // the mean
  gFigures["bare_first_frame_ms"] = sum / n;
}
BENCHMARK(BM_FirstFrame_Bare)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FirstFrame_Program(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  double sum = 0;
  int n = 0;
  for (auto _ : state) {
    ProgramTree tree;
    Child c(tree.Argv(), tree.Env());
    const long long drawn = c.WaitTrace("welcome-drawn", 30000);
    if (drawn < 0) {
      state.SkipWithError("no welcome frame");
      return;
    }
    const double ms = static_cast<double>(drawn - c.Started()) / 1e6;
    sum += ms;
    ++n;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["first_frame_ms"] = sum / n;  // the mean
  gFigures["program_first_frame_ms"] = sum / n;
}
BENCHMARK(BM_FirstFrame_Program)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Where the program's start-up time goes: each step's time after exec.
void BM_StartupSteps_Program(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  const char* steps[] = {"main",     "resources-checked", "window-open",    "gl-context",     "background-loaded",
                         "gl-ready", "shell-open",        "welcome-create", "welcome-loaded", "welcome-drawn"};
  for (auto _ : state) {
    ProgramTree tree;
    Child c(tree.Argv(), tree.Env());
    for (const char* s : steps) {
      const long long at = c.WaitTrace(s, 5000);
      if (at >= 0) state.counters[s] = static_cast<double>(at - c.Started()) / 1e6;
    }
    state.SetIterationTime(0.001);
  }
}
BENCHMARK(BM_StartupSteps_Program)->UseManualTime()->Iterations(1);

// CPU share of one core and resident memory of a running process over the
// idle stretch.
void measureIdle(benchmark::State& state, Child& c, const std::string& name) {
  const double cpu0 = c.CpuSeconds();
  const long long t0 = nowNs();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds()));
  const double cpu = (c.CpuSeconds() - cpu0) / (static_cast<double>(nowNs() - t0) / 1e9) * 100.0;
  const double rss = c.RssMb();
  state.counters["cpu_percent"] = cpu;
  state.counters["rss_mb"] = rss;
  gFigures[name + "_cpu_percent"] = cpu;
  gFigures[name + "_rss_mb"] = rss;
  if (wantMappings()) gMappings[name] = residentByMapping(c.Pid());
}

void BM_Idle_BareContinuous(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  for (auto _ : state) {
    Child c({kBare, "continuous"}, {});
    if (c.WaitTrace("first-frame", 20000) < 0) return state.SkipWithError("no window");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measureIdle(state, c, "bare_continuous");
    state.SetIterationTime(idleSeconds());
  }
}
BENCHMARK(BM_Idle_BareContinuous)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_Idle_BareOnEvents(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  for (auto _ : state) {
    Child c({kBare, "on-events"}, {});
    if (c.WaitTrace("first-frame", 20000) < 0) return state.SkipWithError("no window");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measureIdle(state, c, "bare_on_events");
    state.SetIterationTime(idleSeconds());
  }
}
BENCHMARK(BM_Idle_BareOnEvents)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_Idle_ProgramDemoMenu(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  for (auto _ : state) {
    ProgramTree tree;
    Child c(tree.Argv(), tree.Env());
    if (c.WaitTrace("welcome-drawn", 30000) < 0) return state.SkipWithError("no welcome frame");
    const std::string win =
        run("xdotool search --all --pid " + std::to_string(c.Pid()) + " --name '^oxa remote$' | head -1");
    if (win.empty()) return state.SkipWithError("no window");
    // DEMO on the welcome screen; the demo menu slides in.
    run("xdotool mousemove --window " + win.substr(0, win.find('\n')) + " 160 300 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    measureIdle(state, c, "program_demo_menu");
    state.SetIterationTime(idleSeconds());
  }
}
BENCHMARK(BM_Idle_ProgramDemoMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

const std::string kClip = std::string(OXA_RESOURCES_DIR) + "/demo_camera.mp4";

// User + system CPU seconds of a process and all its descendants.
double treeCpuSeconds(pid_t root) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, double> cpu;
  const long tick = sysconf(_SC_CLK_TCK);
  for (const std::string& pidText : [] {
         std::vector<std::string> v;
         std::istringstream ls(run("ls /proc"));
         for (std::string e; ls >> e;)
           if (e.find_first_not_of("0123456789") == std::string::npos) v.push_back(e);
         return v;
       }()) {
    std::ifstream in("/proc/" + pidText + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream f(all.substr(close + 2));
    std::string field;
    pid_t ppid = 0;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && (f >> field); ++i) {
      if (i == 4) ppid = static_cast<pid_t>(std::stol(field));
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    parent[pid] = ppid;
    cpu[pid] = static_cast<double>(utime + stime) / static_cast<double>(tick);
  }
  double sum = 0;
  for (const auto& kv : cpu) {
    for (pid_t p = kv.first; p > 1; p = parent.count(p) ? parent[p] : 0) {
      if (p == root) {
        sum += kv.second;
        break;
      }
    }
  }
  return sum;
}

// CPU share of one core of a process tree over the measured stretch; also
// CPU seconds per second of video, the clip playing in real time.
void measurePlayback(benchmark::State& state, pid_t root, const std::string& name) {
  const double cpu0 = treeCpuSeconds(root);
  const long long t0 = nowNs();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds()));
  const double seconds = static_cast<double>(nowNs() - t0) / 1e9;
  const double cpu = (treeCpuSeconds(root) - cpu0) / seconds * 100.0;
  state.counters["cpu_percent"] = cpu;
  state.counters["cpu_s_per_video_s"] = cpu / 100.0;
  gFigures[name + "_cpu_percent"] = cpu;
}

void ffplayAt(benchmark::State& state, int width, int height, const std::string& name) {
  if (!haveDisplay(state)) return;
  for (auto _ : state) {
    Child c({"/usr/bin/ffplay", "-loglevel", "quiet", "-x", std::to_string(width), "-y", std::to_string(height),
             "-loop", "0", "-an", kClip},
            {});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    measurePlayback(state, c.Pid(), name);
    state.SetIterationTime(idleSeconds());
  }
}

void BM_Camera_Ffplay(benchmark::State& state) {
  ffplayAt(state, 266, 200, "ffplay");
}
BENCHMARK(BM_Camera_Ffplay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_Camera_FfplayFullStage(benchmark::State& state) {
  ffplayAt(state, 320, 480, "ffplay_full_stage");
}
BENCHMARK(BM_Camera_FfplayFullStage)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_Camera_Floor(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  for (auto _ : state) {
    // The clip is 320 x 240; ffmpeg decodes it at its own rate, looping.
    Child c({"/bin/sh", "-c",
             "exec ffmpeg -loglevel quiet -re -stream_loop -1 -i '" + kClip +
                 "' -an -f rawvideo -pix_fmt rgb24 -s 320x240 - | '" + kBare + "' video 320 240"},
            {});
    if (c.WaitTrace("first-frame", 20000) < 0) return state.SkipWithError("no picture");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measurePlayback(state, c.Pid(), "floor");
    state.SetIterationTime(idleSeconds());
  }
}
BENCHMARK(BM_Camera_Floor)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The program playing the camera; without `partialRedraw` every frame is
// repainted and swapped whole (the program's measurement switch); with
// `fullStage` the playing picture is clicked, which shows it over the stage.
void playCamera(benchmark::State& state, bool partialRedraw, const std::string& name, bool fullStage = false) {
  if (!haveDisplay(state)) return;
  for (auto _ : state) {
    ProgramTree tree;
    std::map<std::string, std::string> env = tree.Env();
    if (!partialRedraw) env["OXA_PARTIAL_REDRAW"] = "0";
    Child c(tree.Argv(), env);
    if (c.WaitTrace("welcome-drawn", 30000) < 0) return state.SkipWithError("no welcome frame");
    std::string win = run("xdotool search --all --pid " + std::to_string(c.Pid()) + " --name '^oxa remote$' | head -1");
    if (win.empty()) return state.SkipWithError("no window");
    win = win.substr(0, win.find('\n'));
    // DEMO; then Cameras (the fifth menu icon); then the "Entrance camera"
    // row, which opens the window of its camera.
    run("xdotool mousemove --window " + win + " 160 300 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    run("xdotool mousemove --window " + win + " 160 445 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run("xdotool mousemove --window " + win + " 120 131 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    if (fullStage) {
      // The camera row fills the window: its picture lies across the middle.
      run("xdotool mousemove --window " + win + " 160 250 click 1");
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    measurePlayback(state, c.Pid(), name);
    state.SetIterationTime(idleSeconds());
  }
}

void BM_Camera_Program(benchmark::State& state) {
  playCamera(state, true, "program_camera");
}
BENCHMARK(BM_Camera_Program)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_Camera_ProgramFullRedraw(benchmark::State& state) {
  playCamera(state, false, "program_camera_full");
}
BENCHMARK(BM_Camera_ProgramFullRedraw)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_Camera_ProgramFullStage(benchmark::State& state) {
  playCamera(state, true, "program_camera_full_stage", true);
}
BENCHMARK(BM_Camera_ProgramFullStage)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto f = [](const char* k) { return gFigures.count(k) ? gFigures[k] : 0.0; };
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nsummary (same run)\n");
  std::printf("  first frame: program %.0f ms, bare window %.0f ms, ratio %.2f (goal <= 1.3)\n",
              f("program_first_frame_ms"), f("bare_first_frame_ms"),
              ratio(f("program_first_frame_ms"), f("bare_first_frame_ms")));
  std::printf(
      "  idle CPU over %d s: program on the demo menu %.2f %%, bare window at 60 fps %.2f %%, "
      "bare window on events %.2f %% (goal <= 1 %%)\n",
      idleSeconds(), f("program_demo_menu_cpu_percent"), f("bare_continuous_cpu_percent"),
      f("bare_on_events_cpu_percent"));
  std::printf("  resident memory: program %.1f MB, bare window %.1f MB, ratio %.2f (goal <= 1.15)\n",
              f("program_demo_menu_rss_mb"), f("bare_continuous_rss_mb"),
              ratio(f("program_demo_menu_rss_mb"), f("bare_continuous_rss_mb")));
  std::printf(
      "  camera playback over %d s: program %.1f %% of a core, ffplay at 266 x 200 %.1f %%, ratio %.2f (goal <= 1.5); "
      "floor (bare window uploading and drawing the pictures) %.1f %%, program / floor %.2f\n",
      idleSeconds(), f("program_camera_cpu_percent"), f("ffplay_cpu_percent"),
      ratio(f("program_camera_cpu_percent"), f("ffplay_cpu_percent")), f("floor_cpu_percent"),
      ratio(f("program_camera_cpu_percent"), f("floor_cpu_percent")));
  std::printf("  camera playback repainting whole frames: %.1f %% of a core, ratio to ffplay %.2f\n",
              f("program_camera_full_cpu_percent"),
              ratio(f("program_camera_full_cpu_percent"), f("ffplay_cpu_percent")));
  std::printf(
      "  camera over the whole stage: program %.1f %% of a core, ffplay at 320 x 480 %.1f %%, ratio %.2f (goal <= "
      "1.5)\n",
      f("program_camera_full_stage_cpu_percent"), f("ffplay_full_stage_cpu_percent"),
      ratio(f("program_camera_full_stage_cpu_percent"), f("ffplay_full_stage_cpu_percent")));
  if (gMappings.count("program_demo_menu") && gMappings.count("bare_continuous"))
    printMappings(gMappings["program_demo_menu"], gMappings["bare_continuous"]);
  return 0;
}
