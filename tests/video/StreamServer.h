// Stream sources for the video tests, all on loopback: the ffmpeg program as a
// child process (it serves MJPEG and MPEG-TS over HTTP from its test sources
// and writes HLS playlists), and a tiny HTTP file server that can also accept
// and then stay silent.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Waits.h"
#include "video/VideoLog.h"

extern char** environ;

namespace vtest {

using Clock = std::chrono::steady_clock;

// A loopback TCP port nobody listens on right now.
inline int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof(a);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// Waits (bounded) until `done` answers true; polls every 5 ms.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
  return testwait::Eventually(done, std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                              std::chrono::milliseconds(5));
}

// A child process; killed and reaped by the destructor.
class Process {
 public:
  explicit Process(const std::vector<std::string>& args, const std::string& logPath = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Process() { Kill(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pid_ > 0; }
  // Ends the child (SIGKILL: a stream that stops dead) and reaps it.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // Waits (bounded) for the child to end by itself; its exit code or -1.
  int Wait(double seconds) {
    if (pid_ <= 0) return -1;
    int status = 0;
    const bool ended = testwait::Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                            std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                                            std::chrono::milliseconds(10));
    if (!ended) {
      Kill();
      return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// ffmpeg reading `lavfiSource` in real time and serving it once as `format`
// over HTTP at http://127.0.0.1:port/ (one client).
inline std::vector<std::string> FfmpegHttpServer(int port, const std::string& lavfiSource,
                                                 const std::vector<std::string>& codec, const std::string& format) {
  std::vector<std::string> a = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
                                "-re",    "-f",       "lavfi",        "-i",        lavfiSource};
  a.insert(a.end(), codec.begin(), codec.end());
  a.insert(a.end(), {"-f", format, "-listen", "1", "http://127.0.0.1:" + std::to_string(port) + "/"});
  return a;
}

// A temporary folder, removed with its files.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/oxa_video_XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempDir() {
    if (path_.empty()) return;
    const std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Minimal HTTP/1.0 server on loopback. Files mode serves `root`; Silent mode
// accepts connections and never answers.
class HttpServer {
 public:
  enum class Mode { Files, Silent };

  HttpServer(Mode mode, std::string root = "") : mode_(mode), root_(std::move(root)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~HttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : held_) close(c);
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++accepted_;
      if (mode_ == Mode::Silent) {
        held_.push_back(c);  // open and quiet until the server ends
        continue;
      }
      serve(c);
      close(c);
    }
  }
  void serve(int c) {
    std::string req;
    char buf[2048];
    while (req.find("\r\n\r\n") == std::string::npos) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return;
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      if (n <= 0) return;
      req.append(buf, size_t(n));
    }
    std::istringstream line(req);
    std::string method, path;
    line >> method >> path;
    const size_t q = path.find('?');
    if (q != std::string::npos) path.resize(q);
    std::ifstream f(root_ + path, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string head = f || !body.empty() ? "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                                "\r\nConnection: close\r\n\r\n"
                                          : "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    std::string out = head + (method == "HEAD" ? "" : body);
    size_t sent = 0;
    while (sent < out.size()) {
      ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += size_t(n);
    }
  }

  Mode mode_;
  std::string root_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> held_;  // server thread only, then the destructor
};

// Collects the video layer's log lines while alive.
class LogCapture {
 public:
  LogCapture() { VideoSetLogSink(&LogCapture::sink, this, VideoLogLevel::Debug); }
  ~LogCapture() { VideoSetLogSink(nullptr, nullptr); }
  bool Contains(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string All() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s;
    for (const auto& l : lines_) s += l + "\n";
    return s;
  }

 private:
  static void sink(VideoLogLevel, const char* line, void* self) {
    auto* me = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> lock(me->mutex_);
    me->lines_.push_back(line);
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace vtest
