#include "app/HXConnectFailure.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "app/HXSession.h"
#include "app/HXShell.h"

namespace {

// The probe's own bound for an address that never answers.
constexpr int kProbeMs = 10000;

std::mutex gCancelLock;
std::condition_variable gCancelDone;
int gCancelsRunning = 0;  // under gCancelLock

// Closes the descriptor whatever happens in between.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string hx_probe_failure_reason(const std::string& address, unsigned short defaultPort, int timeoutMs) {
  std::string host = address;
  unsigned short port = defaultPort;
  const size_t colon = address.rfind(':');
  if (colon != std::string::npos) {
    host = address.substr(0, colon);
    port = static_cast<unsigned short>(std::strtoul(address.c_str() + colon + 1, nullptr, 10));
  }
  while (!host.empty() && host.front() == ' ') host.erase(0, 1);
  while (!host.empty() && host.back() == ' ') host.pop_back();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return "the host was not found";
  sockaddr_in to = *reinterpret_cast<sockaddr_in*>(res->ai_addr);
  ::freeaddrinfo(res);
  to.sin_port = htons(port);
  Fd s;
  s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.fd < 0) return "no socket could be opened";
  int err = 0;
  if (::connect(s.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    if (errno != EINPROGRESS) {
      err = errno;
    } else {
      pollfd p{s.fd, POLLOUT, 0};
      int n;
      do {
        n = ::poll(&p, 1, timeoutMs);
      } while (n < 0 && errno == EINTR);
      if (n == 0) return "no answer within " + std::to_string(timeoutMs / 1000) + " s";
      socklen_t len = sizeof err;
      ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    }
  }
  switch (err) {
    case 0:
      return "the server closed the connection during the handshake";
    case ECONNREFUSED:
      return "the connection was refused";
    case ENETUNREACH:
    case EHOSTUNREACH:
      return "the network is unreachable";
    case ETIMEDOUT:
      return "no answer within the time-out";
    default:
      return "the connection failed";
  }
}

std::string hx_connect_failure_reason() {
  // With the link's own account of the failure this becomes
  // obrin::ConnectErrorText(TheShell().net.LastConnectError()).
  return hx_probe_failure_reason(hxshell::TheShell().address, kOxaPort, kProbeMs);
}

void hx_cancel_connect() {
  // The link's CancelConnect() will end the attempt from any thread at once;
  // until then Close() does it, which waits for the handshake to give up, so
  // it runs on a worker.
  {
    std::lock_guard<std::mutex> l(gCancelLock);
    ++gCancelsRunning;
  }
  hxshell::StartWorker([] {
    hxshell::TheShell().net.Close();
    {
      std::lock_guard<std::mutex> l(gCancelLock);
      --gCancelsRunning;
    }
    gCancelDone.notify_all();
  });
}

void hx_wait_cancels_done() {
  std::unique_lock<std::mutex> l(gCancelLock);
  gCancelDone.wait(l, [] { return gCancelsRunning == 0; });
}
