#include "platform/PlatformBrowser.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace {

bool spawnOpener(const std::string& url, const char* opener);

// How long the opener may take before it counts as having taken the page.
constexpr int kOpenerWaitMs = 3000;

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Openers still running when they were judged (they keep running with the
// browser): reaped, without waiting, whenever another one is started. Those
// left when the program ends go to the system's reaper.
std::mutex gRunningLock;
std::vector<pid_t> gRunning;

void reapEnded() {
  std::lock_guard<std::mutex> l(gRunningLock);
  for (auto it = gRunning.begin(); it != gRunning.end();) {
    if (waitpid(*it, nullptr, WNOHANG) != 0)
      it = gRunning.erase(it);
    else
      ++it;
  }
}

// Waits for the child to end, at most ms: the kernel wakes us when it does
// (a process file descriptor), no polling. True with its status when it ended.
bool waitEnd(pid_t pid, int ms, int* status) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    int rc;
    do {
      rc = ::poll(&p, 1, ms);  // a signal only cuts it short; the bound stays the caller's
    } while (rc < 0 && errno == EINTR);
    ::close(fd);
    if (rc <= 0) return false;
  }
  // Ended (or no process descriptor on this kernel: then the opener's own end is awaited).
  return waitpid(pid, status, 0) == pid;
}

}  // namespace

bool PlatformIsWebAddress(const std::string& url) {
  std::string scheme;
  if (startsWith(url, "https://"))
    scheme = "https://";
  else if (startsWith(url, "http://"))
    scheme = "http://";
  else
    return false;
  if (url.size() == scheme.size()) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

std::string PlatformFileUrl(const std::string& path) {
  if (path.empty()) return "";
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return "";
  const std::string full(real);
  std::free(real);
  struct stat st;
  if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : full) {
    if (std::isalnum(c) || (c != 0 && std::strchr("/-._~", c))) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool PlatformOpenFile(const std::string& path, const char* opener) {
  const std::string url = PlatformFileUrl(path);
  if (url.empty() || !opener) return false;
  return spawnOpener(url, opener);
}

bool PlatformOpenUrl(const std::string& url, const char* opener) {
  if (!opener || !PlatformIsWebAddress(url)) return false;
  return spawnOpener(url, opener);
}

namespace {

bool spawnOpener(const std::string& url, const char* opener) {
  reapEnded();
  // The scheme check also keeps the address from looking like an option.
  char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
  // The program keeps its ending signals blocked on every thread but the one
  // that waits for them; the opener (and the browser it starts) gets an empty
  // mask and default actions, or it could not be ended by them.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, ending;
  sigemptyset(&none);
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&ending, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &ending);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, opener, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return false;
  int status = 0;
  if (waitEnd(pid, kOpenerWaitMs, &status)) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Still running: it has the page.
  std::lock_guard<std::mutex> l(gRunningLock);
  gRunning.push_back(pid);
  return true;
}

}  // namespace
