// What an idle session costs the whole program: the real oxa-remote, logged
// in to a real oxa-sim on loopback through its own window (xdotool clicks
// START and types the login on the hardware keyboard), then left alone on its
// menu. Over the idle stretch it reports the CPU of one core the process used
// (summed over /proc/<pid>/task/*/schedstat, in nanoseconds) and its
// threads' wake-ups a second (voluntary + involuntary context switches summed
// over /proc/<pid>/task/*/status), for the whole process and
// per thread, so a thread that wakes on a timer shows by name. oxa-sim sends
// its heartbeat every 30 s, as the client does: nothing else crosses the link.
//
// Run (release build, under an X server with the software renderer; needs
// xdotool):
//   cmake --build build --target bench_idle_session
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" build/bin/bench_idle_session
// The server serves the demo interface (resources/demo/demo.xml);
// OXA_BENCH_INTERFACE=FILE serves another, OXA_BENCH_IDLE_SECONDS changes the
// 20 s stretch. The goal is at most 0.3 % of a core and 20 wake-ups a second;
// the exit status is 0 when it is met, 1 when not, 2 when no session started.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int idleSeconds() {
  const char* v = std::getenv("OXA_BENCH_IDLE_SECONDS");
  const int s = v ? std::atoi(v) : 0;
  return s > 0 ? s : 20;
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

// A child process whose standard output (and error) is collected line by line.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.push_back(*e);
    for (const auto& kv : env) envs.push_back(kv.first + "=" + kv.second);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& e : envs) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    reader_ = std::thread([this, fd = out[0]] {
      char b[4096];
      std::string part;
      for (long n; (n = read(fd, b, sizeof b)) > 0;) {
        std::lock_guard<std::mutex> l(m_);
        part.append(b, static_cast<size_t>(n));
        for (size_t nl; (nl = part.find('\n')) != std::string::npos; part.erase(0, nl + 1))
          lines_.push_back(part.substr(0, nl));
        cv_.notify_all();
      }
      close(fd);
    });
  }
  ~Child() {
    Stop();
    if (stdin_ >= 0) close(stdin_);
    if (reader_.joinable()) reader_.join();
  }
  pid_t Pid() const { return pid_; }
  // The first line holding `text`, or "" when none came within `ms`.
  std::string WaitLine(const std::string& text, int ms) {
    std::unique_lock<std::mutex> l(m_);
    std::string found;
    cv_.wait_for(l, std::chrono::milliseconds(ms), [&] {
      for (const std::string& s : lines_)
        if (s.find(text) != std::string::npos) return !(found = s).empty();
      return false;
    });
    return found;
  }
  void WriteLine(const std::string& s) {
    const std::string l = s + "\n";
    if (stdin_ >= 0 && write(stdin_, l.data(), l.size()) < 0) return;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) != pid_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, WNOHANG);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::thread reader_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
};

struct ThreadCounts {
  std::string name;
  long switches = 0;
  double cpu = 0;  // seconds on a CPU (schedstat: nanoseconds, not clock ticks)
};

long field(const std::string& status, const char* key) {
  const size_t at = status.find(key);
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + std::strlen(key));
}

std::map<int, ThreadCounts> threadSwitches(pid_t pid) {
  std::map<int, ThreadCounts> out;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(base.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string dir = base + "/" + e->d_name;
    std::ifstream st(dir + "/status");
    const std::string status((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
    std::ifstream comm(dir + "/comm");
    ThreadCounts c;
    std::getline(comm, c.name);
    c.switches = field(status, "\nvoluntary_ctxt_switches:") + field(status, "\nnonvoluntary_ctxt_switches:");
    std::ifstream sched(dir + "/schedstat");
    unsigned long long ns = 0;
    sched >> ns;
    c.cpu = static_cast<double>(ns) / 1e9;
    out[std::atoi(e->d_name)] = c;
  }
  closedir(d);
  return out;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "bench_idle_session: %s\n", why.c_str());
  return 2;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) return fail("needs an X server (xvfb-run)");
  const char* chosen = std::getenv("OXA_BENCH_INTERFACE");
  const std::string interfaceFile = chosen && *chosen ? chosen : OXA_DEMO_XML;
  Child sim({std::string(OXA_BIN_DIR) + "/oxa-sim", "--port", "0", "--users", OXA_E2E_DIR "/users.txt", "--interface",
             interfaceFile, "--heartbeat-ms", "30000"},
            {});
  const std::string listening = sim.WaitLine("listening ", 10000);
  if (listening.empty()) return fail("oxa-sim did not start");
  const std::string port = listening.substr(listening.rfind(':') + 1);

  // A folder of its own around links to the program and its resources, and
  // a fresh HOME: the program starts as for a new user, on its welcome window.
  char tmpl[] = "/tmp/oxa-idle-XXXXXX";
  if (!mkdtemp(tmpl)) return fail("no temporary folder");
  const std::string root = tmpl;
  const std::string home = root + "/home";
  if (mkdir((root + "/bin").c_str(), 0755) != 0 || mkdir(home.c_str(), 0755) != 0 ||
      symlink(OXA_BIN_DIR "/oxa-remote", (root + "/bin/oxa-remote").c_str()) != 0 ||
      symlink(OXA_RESOURCES_DIR, (root + "/Resources").c_str()) != 0)
    return fail("can not lay out " + root);
  int status = 2;
  {
    Child program({root + "/bin/oxa-remote"}, {{"HOME", home},
                                               {"XDG_CONFIG_HOME", home + "/.config"},
                                               {"XDG_STATE_HOME", home + "/.local/state"},
                                               {"OXA_STARTUP_TRACE", "1"}});
    const pid_t pid = program.Pid();
    if (program.WaitLine("welcome-drawn", 30000).empty()) {
      std::fprintf(stderr, "bench_idle_session: no welcome window\n");
    } else {
      std::string win = run("xdotool search --all --pid " + std::to_string(pid) + " --name '^oxa remote$' | head -1");
      win = win.substr(0, win.find('\n'));
      const std::string on = " --window " + win + " ";
      // START, then the login's fields in their order: name, address, user, password.
      run("xdotool mousemove" + on + "160 222 click 1");
      std::this_thread::sleep_for(std::chrono::seconds(2));  // the login window slides in
      for (const std::string& text : {std::string("bench"), "127.0.0.1:" + port, std::string("alice")})
        run("xdotool type" + on + "--delay 20 '" + text + "' && xdotool key" + on + "Tab");
      run("xdotool type" + on + "--delay 20 wonderland && xdotool key" + on + "Return");
      if (sim.WaitLine(" ready", 20000).empty()) {
        std::fprintf(stderr, "bench_idle_session: the login did not reach the server\n");
      } else {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // the menu slides in, the values arrive
        const auto before = threadSwitches(pid);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds()));
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const auto after = threadSwitches(pid);
        long total = 0;
        double cpu = 0;
        std::printf("%-8s %-18s %10s %10s\n", "tid", "thread", "wakes/s", "CPU %");
        for (const auto& kv : after) {
          const auto b = before.find(kv.first);
          const bool old = b != before.end();
          const long n = kv.second.switches - (old ? b->second.switches : 0);
          const double c = kv.second.cpu - (old ? b->second.cpu : 0);
          total += n;
          cpu += c;
          std::printf("%-8d %-18s %10.2f %10.4f\n", kv.first, kv.second.name.c_str(), n / wall, 100.0 * c / wall);
        }
        const double cpuPct = 100.0 * cpu / wall, wakes = total / wall;
        const bool met = cpuPct <= 0.3 && wakes <= 20;
        std::printf("\nidle session, %.1f s: CPU %.3f %% of a core, %.1f wake-ups/s\n", wall, cpuPct, wakes);
        std::printf("goal <= 0.3 %% of a core and <= 20 wake-ups/s: %s\n", met ? "met" : "NOT met");
        status = met ? 0 : 1;
      }
    }
  }
  sim.WriteLine("quit");
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return status;
}
