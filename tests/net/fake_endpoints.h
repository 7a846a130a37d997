#pragma once
// Loopback endpoints that fail a connection attempt in one exact way, without
// any network: a port that refuses, a port whose accept queue is full (the
// connect never completes), and a name server that answers every question
// "no such name" or never answers at all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "net/obrResolver.h"

namespace fake {

inline uint16_t boundPort(int fd) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// Bound, never listened to: a connect there is refused while this lives.
class ClosedPort {
 public:
  ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(boundPort(fd_)) {}
  ~ClosedPort() { ::close(fd_); }
  uint16_t port() const { return port_; }

 private:
  int fd_;
  uint16_t port_;
};

// Listening with a backlog of 0 and one connection already queued, never
// accepted: the kernel drops every further SYN, so a connect waits for ever.
class FullBacklogPort {
 public:
  FullBacklogPort() : lfd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(boundPort(lfd_)) {
    ::listen(lfd_, 0);
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~FullBacklogPort() {
    ::close(filler_);
    ::close(lfd_);
  }
  bool ok() const { return ok_; }
  uint16_t port() const { return port_; }

 private:
  int lfd_, filler_ = -1;
  uint16_t port_;
  bool ok_ = false;
};

// A name server on a loopback UDP port, installed as the link's only name
// server while it lives. kNoSuchName answers every query NXDOMAIN; kSilent
// reads them and never answers.
class NameServer {
 public:
  enum Mode { kNoSuchName, kSilent };
  explicit NameServer(Mode mode) : mode_(mode) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    port_ = boundPort(fd_);
    if (::pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { serve(); });
    obrin::obrSetNameServersForTesting("127.0.0.1:" + std::to_string(port_));
  }
  ~NameServer() {
    obrin::obrSetNameServersForTesting("");
    if (stop_[1] >= 0) (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(fd_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  // Queries received so far.
  int queries() const { return queries_.load(); }

 private:
  void serve() {
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) continue;
      if (p[1].revents) return;
      unsigned char q[512];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const long n = ::recvfrom(fd_, q, sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 12) continue;
      ++queries_;
      if (mode_ == kSilent) continue;
      // The question back, flagged as an answer: recursion available, NXDOMAIN.
      q[2] |= 0x80;
      q[3] = 0x80 | 3;
      ::sendto(fd_, q, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  }
  Mode mode_;
  int fd_ = -1;
  int stop_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<int> queries_{0};
  std::thread thread_;
};

}  // namespace fake
