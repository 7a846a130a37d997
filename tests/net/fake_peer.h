#pragma once
// Scripted fake servers on loopback: each accepted connection runs the next
// script of the list on its own thread, so a test states exactly what the peer
// sends and when it stalls or closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "net/obrFrameDecoder.h"
#include "net/obrNetDataMessage.h"
#include "net/obrString.h"
#include "net/obrWire.h"

namespace fake {

using Bytes = std::vector<unsigned char>;

// One accepted connection, seen from the peer's side.
class Conn {
 public:
  explicit Conn(int fd) : fd_(fd) {}
  ~Conn() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool SendRaw(const Bytes& b) { return fd_ >= 0 && ::send(fd_, b.data(), b.size(), MSG_NOSIGNAL) == long(b.size()); }
  bool SendFrame(const Bytes& payload) {
    Bytes f;
    obrin::obrNetDataMessage::Transform(payload, &f);
    return SendRaw(f);
  }
  bool SendCode(uint16_t code, const Bytes& rest = {}) {
    Bytes p;
    p.reserve(2 + rest.size());  // g++ 12 at -O3 took the growth inside insert for an overflow
    obrin::obrPutU16(p, code);
    p.insert(p.end(), rest.begin(), rest.end());
    return SendFrame(p);
  }
  // Next frame's payload; false on close or after timeoutMs without it.
  bool RecvFrame(Bytes* out, int timeoutMs = 3000) {
    for (;;) {
      if (pos_ < buf_.size()) {
        size_t used = 0;
        auto st = dec_.Feed(buf_.data() + pos_, buf_.size() - pos_, &used);
        pos_ += used;
        if (st == obrin::obrFrameDecoder::kFrame) {
          *out = dec_.TakePayload();
          return true;
        }
        continue;
      }
      pollfd p{fd_, POLLIN, 0};
      if (fd_ < 0 || ::poll(&p, 1, timeoutMs) <= 0) return false;
      unsigned char tmp[4096];
      long n = ::recv(fd_, tmp, sizeof tmp, 0);
      if (n <= 0) return false;
      buf_.assign(tmp, tmp + n);
      pos_ = 0;
    }
  }
  // True when the client closed its side within timeoutMs.
  bool WaitClosed(int timeoutMs = 3000) {
    Bytes ignored;
    while (RecvFrame(&ignored, timeoutMs)) {
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::recv(fd_, &c, 1, MSG_PEEK) == 0;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  Bytes buf_;
  size_t pos_ = 0;
  obrin::obrFrameDecoder dec_;
};

using Script = std::function<void(Conn&)>;

// Where a script holds its connection open until the test is done with it.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [this] { return open_; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> l(m_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

class Server {
 public:
  // `opens`: gates the scripts wait at, opened before the server joins its
  // threads, so a test that stops early (a failed ASSERT) ends instead of hanging.
  explicit Server(std::vector<Script> scripts, std::initializer_list<Gate*> opens = {})
      : scripts_(std::move(scripts)), gates_(opens) {
    lfd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(lfd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~Server() {
    for (Gate* g : gates_) g->Open();
    stop_ = true;
    ::shutdown(lfd_, SHUT_RDWR);
    acceptor_.join();
    for (auto& t : workers_) t.join();
    ::close(lfd_);
  }
  uint16_t port() const { return port_; }
  int accepted() const { return accepted_.load(); }

 private:
  void acceptLoop() {
    for (size_t i = 0; i < scripts_.size() && !stop_; ++i) {
      pollfd p{lfd_, POLLIN, 0};
      while (!stop_ && ::poll(&p, 1, 50) == 0) {
      }
      if (stop_) return;
      int fd = ::accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      ++accepted_;
      workers_.emplace_back([this, i, fd] {
        Conn c(fd);
        scripts_[i](c);
      });
    }
  }
  std::vector<Script> scripts_;
  std::vector<Gate*> gates_;
  int lfd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

// Deciphered text of a handshake frame (the cipher is its own inverse).
inline std::string Deciphered(const Bytes& payload) {
  obrin::obrString s(reinterpret_cast<const char*>(payload.data()), payload.size());
  return s.GetDeCrypt("");
}

}  // namespace fake
