#include "platform/PlatformBrowser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace {

// How long the opener may take before it counts as having taken the page.
constexpr int kOpenerWaitMs = 3000;

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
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

bool PlatformOpenUrl(const std::string& url, const char* opener) {
  if (!opener || !PlatformIsWebAddress(url)) return false;
  // The scheme check also keeps the address from looking like an option.
  char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
  for (int waited = 0; waited < kOpenerWaitMs; waited += 10) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r < 0) return false;
    usleep(10000);
  }
  // Still running: it has the page. Reap it when it ends, without waiting.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
