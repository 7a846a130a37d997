// Latency of a parameter change and its echo through oxa-sim on loopback,
// next to a raw TCP ping-pong between two sockets of the same machine.
// Reports p50 and p99 in microseconds.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/obrBrekClient.h"
#include "net/obrError.h"
#include "net/obrFrameDecoder.h"
#include "net/obrNetDataMessage.h"
#include "net/obrWire.h"
#include "support/OxaSimProcess.h"

using Clock = std::chrono::steady_clock;

namespace {

void reportPercentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

class EchoClient : public obrin::obrBrekClient {
 public:
  ~EchoClient() override { Close(); }
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    if (n < 4) return;
    uint32_t seq;
    std::memcpy(&seq, d, 4);
    {
      std::lock_guard<std::mutex> l(m);
      last = seq;
    }
    cv.notify_all();
  }
  bool WaitFor(uint32_t seq) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::seconds(5), [&] { return last == seq; });
  }
  std::mutex m;
  std::condition_variable cv;
  uint32_t last = 0;
};

// Times each change from its send to its echo reaching the waiting caller.
void timeEchoes(benchmark::State& state, EchoClient& client) {
  std::vector<double> us;
  uint32_t seq = 0;
  for (auto _ : state) {
    ++seq;
    const auto t0 = Clock::now();
    client.Send_MarlotParameterChange(5, &seq, 4);
    if (!client.WaitFor(seq)) {
      state.SkipWithError("no echo");
      break;
    }
    const double d = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    us.push_back(d);
    state.SetIterationTime(d / 1e6);
  }
  reportPercentiles(state, us);
  client.Close();
}

// A change and its echo through oxa-sim. The first figure is the link's: the
// simulator runs quiet, as a server would not write a console line for each
// change. The second keeps its default log of every frame (one more write a
// round trip, and the helper's thread that drains the pipe waking).
void setEchoThroughSimulator(benchmark::State& state, bool quiet) {
  obrin::obrError::Level = 0;
  OxaSimProcess sim;
  std::vector<std::string> args;
  if (quiet) args.push_back("--quiet");
  if (!sim.Start({OXA_TEST_DATA_DIR "/net/users.txt", OXA_TEST_DATA_DIR "/net/interface.xml", "", args})) {
    state.SkipWithError("oxa-sim did not start");
    return;
  }
  EchoClient client;
  if (!client.Connect("alice", "wonderland", "127.0.0.1", sim.Port())) {
    state.SkipWithError("login failed");
    return;
  }
  timeEchoes(state, client);
}
void BM_SetEchoThroughSimulator(benchmark::State& state) {
  setEchoThroughSimulator(state, true);
}
BENCHMARK(BM_SetEchoThroughSimulator)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_SetEchoThroughSimulatorLogging(benchmark::State& state) {
  setEchoThroughSimulator(state, false);
}
BENCHMARK(BM_SetEchoThroughSimulatorLogging)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A peer of the least possible cost for the same client: it answers the two
// handshakes, then a thread of its own, blocked in a receive on the send
// connection, writes what arrives to the receive connection as it came (a
// change's echo is the change's own frame). Next to the simulator's figure it
// shows what the client itself costs; next to the hand-off below, what it
// costs beyond three threads waking.
class ForwardingPeer {
 public:
  ForwardingPeer() {
    lfd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(lfd_, 2);
    socklen_t len = sizeof a;
    ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~ForwardingPeer() {
    ::shutdown(lfd_, SHUT_RDWR);
    if (send_ >= 0) ::shutdown(send_, SHUT_RDWR);
    thread_.join();
    for (int fd : {send_, recv_, lfd_})
      if (fd >= 0) ::close(fd);
  }
  uint16_t Port() const { return port_; }

 private:
  using Bytes = std::vector<unsigned char>;
  static bool sendCode(int fd, uint16_t code, uint32_t word, bool withWord) {
    Bytes p, f;
    obrin::obrPutU16(p, code);
    if (withWord) obrin::obrPutU32(p, word);
    obrin::obrNetDataMessage::Transform(p, &f);
    return ::send(fd, f.data(), f.size(), MSG_NOSIGNAL) == static_cast<long>(f.size());
  }
  // The next frame's payload, byte by byte (handshakes only).
  static bool recvFrame(int fd) {
    obrin::obrFrameDecoder d;
    unsigned char c;
    for (;;) {
      if (::recv(fd, &c, 1, 0) != 1) return false;
      if (d.Feed(&c, 1, nullptr) == obrin::obrFrameDecoder::kFrame) return true;
    }
  }
  int accept() {
    const int fd = ::accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
  }
  void run() {
    if ((send_ = accept()) < 0 || !sendCode(send_, obrin::cmdAuthRequest, 0, false) || !recvFrame(send_) ||
        !sendCode(send_, obrin::cmdAuthAccepted, 1, true))
      return;
    if ((recv_ = accept()) < 0 || !sendCode(recv_, obrin::cmdAuthRequest, 0, false) || !recvFrame(recv_) ||
        !sendCode(recv_, obrin::cmdAuthAccepted, 0, false))
      return;
    unsigned char buf[4096];
    long n;
    while ((n = ::recv(send_, buf, sizeof buf, 0)) > 0)
      if (::send(recv_, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
  }
  int lfd_ = -1, send_ = -1, recv_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

void BM_SetEchoThroughForwardingPeer(benchmark::State& state) {
  obrin::obrError::Level = 0;
  ForwardingPeer peer;
  EchoClient client;
  if (!client.Connect("alice", "wonderland", "127.0.0.1", peer.Port())) {
    state.SkipWithError("login failed");
    return;
  }
  timeEchoes(state, client);
}
BENCHMARK(BM_SetEchoThroughForwardingPeer)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_RawTcpPingPong(benchmark::State& state) {
  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(lfd, 1);
  socklen_t len = sizeof a;
  ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
  std::thread echo([lfd] {
    int fd = ::accept(lfd, nullptr, nullptr);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char buf[8];
    while (::recv(fd, buf, sizeof buf, MSG_WAITALL) == 8) ::send(fd, buf, 8, 0);
    ::close(fd);
  });
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::vector<double> us;
  char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ::send(fd, buf, 8, 0);
    ::recv(fd, buf, 8, MSG_WAITALL);
    const double d = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    us.push_back(d);
    state.SetIterationTime(d / 1e6);
  }
  reportPercentiles(state, us);
  ::close(fd);
  echo.join();
  ::close(lfd);
}
BENCHMARK(BM_RawTcpPingPong)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The floor of a client whose replies arrive on a receive thread: the raw
// ping-pong above, but the reply is read by a thread of its own that hands it
// to the waiting caller through a condition variable. Three threads wake per
// round trip (peer, reader, caller), as in a change and its echo through the
// link; nothing else of the link's work is in it.
void BM_RawTcpPingPongHandedToWaiter(benchmark::State& state) {
  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(lfd, 1);
  socklen_t len = sizeof a;
  ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
  std::thread echo([lfd] {
    int fd = ::accept(lfd, nullptr, nullptr);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char buf[8];
    while (::recv(fd, buf, sizeof buf, MSG_WAITALL) == 8) ::send(fd, buf, 8, 0);
    ::close(fd);
  });
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::mutex m;
  std::condition_variable cv;
  uint32_t last = 0;
  // The same 8 bytes as the raw ping-pong, the first four a sequence number.
  std::thread reader([&] {
    char in[8];
    while (::recv(fd, in, sizeof in, MSG_WAITALL) == sizeof in) {
      uint32_t got;
      std::memcpy(&got, in, sizeof got);
      {
        std::lock_guard<std::mutex> l(m);
        last = got;
      }
      cv.notify_all();
    }
  });
  std::vector<double> us;
  uint32_t seq = 0;
  for (auto _ : state) {
    ++seq;
    char out[8] = {};
    std::memcpy(out, &seq, sizeof seq);
    const auto t0 = Clock::now();
    ::send(fd, out, sizeof out, 0);
    {
      std::unique_lock<std::mutex> l(m);
      if (!cv.wait_for(l, std::chrono::seconds(5), [&] { return last == seq; })) {
        state.SkipWithError("no reply");
        break;
      }
    }
    const double d = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    us.push_back(d);
    state.SetIterationTime(d / 1e6);
  }
  reportPercentiles(state, us);
  ::shutdown(fd, SHUT_RDWR);  // ends the reader's and the echo's receives
  reader.join();
  echo.join();
  ::close(fd);
  ::close(lfd);
}
BENCHMARK(BM_RawTcpPingPongHandedToWaiter)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
