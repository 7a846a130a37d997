// Server values dispatched per second: frames of command 10 decoded and
// dispatched from memory, and the same read from a loopback connection.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "net/obrError.h"
#include "net/obrFrameDecoder.h"
#include "net/obrNetDataMessage.h"
#include "net/obrPayloadDispatch.h"
#include "net/obrSocket.h"
#include "net/obrWire.h"

using namespace obrin;

namespace {

// Both benchmarks build one byte stream with valueFrames, turn it back into payloads and pass each
// to obrDispatchPayload, which reports to this sink. The memory run drives obrFrameDecoder by
// hand; the loopback run has a writer thread send the stream once per iteration while obrSocket
// reads it back. The sink outlives the timing loop, so its totals span the whole run.
struct CountingSink : obrIMarlotMessage {
  uint64_t values = 0, sum = 0;
  void OnAuthenticate(bool, const wchar_t*) override {}
  void OnInfo(const wchar_t*, obrESeverity) override {}
  void OnOxaDateTime(const wchar_t*) override {}
  void OnOxaVersion(const wchar_t*) override {}
  void OnOxaType(int) override {}
  void OnOxaProduct(const wchar_t*) override {}
  void OnServerTerminated() override {}
  void OnReload() override {}
  void OnUnknownCommand() override {}
  void OnData(EData, const unsigned char*, unsigned long) override {}
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* d, unsigned long n) override {}
  void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    ++values;
    sum += sid + (n ? d[0] : 0);
  }
  void OnApplicationCommand(int, const obrString&, const obrString&) override {}
};

// The id field cycles through 0 to 499 while the value keeps counting: i = 1203 writes 203, then
// 1203.
std::vector<unsigned char> valueFrames(size_t count) {
  std::vector<unsigned char> stream, frame;
  for (size_t i = 0; i < count; ++i) {
    std::vector<unsigned char> p;
    obrPutU16(p, cmdParameterValue);
    obrPutU32(p, static_cast<uint32_t>(i % 500));
    obrPutU32(p, static_cast<uint32_t>(i));
    obrNetDataMessage::Transform(p, &frame);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

void BM_DispatchValuesFromMemory(benchmark::State& state) {
  const size_t n = 10000;
  const auto stream = valueFrames(n);
  CountingSink sink;
  for (auto _ : state) {
    obrFrameDecoder d;
    size_t pos = 0;
    while (pos < stream.size()) {
      size_t used = 0;
      // Feed may stop at a frame's end with input left over; used tells how far it got, and the
      // next call resumes there.
      if (d.Feed(stream.data() + pos, stream.size() - pos, &used) == obrFrameDecoder::kFrame) {
        const auto& p = d.Payload();
        obrDispatchPayload(sink, p.data(), p.size());
      }
      pos += used;
    }
  }
  benchmark::DoNotOptimize(sink.sum);
  // Counted by the sink, so a frame that was not dispatched is not counted.
  state.SetItemsProcessed(static_cast<int64_t>(sink.values));
}
BENCHMARK(BM_DispatchValuesFromMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DispatchValuesFromLoopback(benchmark::State& state) {
  obrError::Level = 0;
  const size_t n = 20000;
  const auto stream = valueFrames(n);
  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(lfd, 1);
  // The zeroed address bound port 0, so the kernel picked a free one; getsockname writes it into a
  // for Connect below.
  socklen_t len = sizeof a;
  ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
  // The writer must send as many streams as the timing loop reads: 20 iterations of 20000 frames.
  const size_t rounds = static_cast<size_t>(state.max_iterations);
  // Sending needs its own thread: once the socket buffers fill, send blocks until the other end
  // reads.
  std::thread writer([&] {
    int fd = ::accept(lfd, nullptr, nullptr);
    for (size_t r = 0; r < rounds; ++r)
      if (::send(fd, stream.data(), stream.size(), MSG_NOSIGNAL) != static_cast<long>(stream.size())) break;
    ::close(fd);
  });
  obrSocket s;
  s.Connect("127.0.0.1", ntohs(a.sin_port));
  s.SetRecvTimeOut(5000);
  CountingSink sink;
  std::vector<unsigned char> payload;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      if (!s.RecvNetData(payload)) {
        state.SkipWithError("receive failed");
        break;
      }
      obrDispatchPayload(sink, payload.data(), payload.size());
    }
  }
  // Closing before the join makes a writer still blocked in send fail and leave its loop, so the
  // join can return.
  s.Close();
  writer.join();
  ::close(lfd);
  state.SetItemsProcessed(static_cast<int64_t>(sink.values));
}
// Wall time is used because the work is split between two threads.
BENCHMARK(BM_DispatchValuesFromLoopback)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
