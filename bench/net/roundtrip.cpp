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
#include <thread>
#include <vector>

#include "net/obrBrekClient.h"
#include "net/obrError.h"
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

void BM_SetEchoThroughSimulator(benchmark::State& state) {
  obrin::obrError::Level = 0;
  OxaSimProcess sim;
  if (!sim.Start({OXA_TEST_DATA_DIR "/net/users.txt", OXA_TEST_DATA_DIR "/net/interface.xml"})) {
    state.SkipWithError("oxa-sim did not start");
    return;
  }
  // The simulator logs every frame; keep its output drained by the helper.
  EchoClient client;
  if (!client.Connect("alice", "wonderland", "127.0.0.1", sim.Port())) {
    state.SkipWithError("login failed");
    return;
  }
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
BENCHMARK(BM_SetEchoThroughSimulator)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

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

}  // namespace

BENCHMARK_MAIN();
