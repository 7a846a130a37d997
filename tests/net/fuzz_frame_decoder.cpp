// Fuzzes the frame decoder: the input is fed in pseudo-random chunk sizes
// (seeded from its first bytes) and must decode exactly as when fed whole;
// every decoded payload must survive an encode/decode round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/obrFrameDecoder.h"
#include "net/obrNetDataMessage.h"

using namespace obrin;

namespace {

constexpr size_t kCap = 4096;  // small, so the size limit is reached too

struct Result {
  std::vector<std::vector<unsigned char>> frames;
  bool tooLarge = false;
};

template <typename NextChunk>
Result decode(const uint8_t* data, size_t size, NextChunk next) {
  Result r;
  obrFrameDecoder d(kCap);
  size_t pos = 0;
  while (pos < size && !r.tooLarge) {
    size_t take = next();
    if (take > size - pos) take = size - pos;
    size_t off = 0;
    while (off < take) {
      size_t used = 0;
      const auto st = d.Feed(data + pos + off, take - off, &used);
      if (used > take - off) std::abort();
      off += used;
      if (st == obrFrameDecoder::kFrame) r.frames.push_back(d.TakePayload());
      if (st == obrFrameDecoder::kTooLarge) {
        r.tooLarge = true;
        break;
      }
      if (st == obrFrameDecoder::kNeedMore && off != take) std::abort();
    }
    pos += take;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t seed;
  std::memcpy(&seed, data, 4);
  data += 4;
  size -= 4;
  auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 16) % 300) + 1;
  };
  const Result whole = decode(data, size, [size] { return size ? size : 1; });
  const Result chunked = decode(data, size, random);
  if (whole.frames != chunked.frames || whole.tooLarge != chunked.tooLarge) std::abort();
  for (const auto& p : whole.frames) {
    if (p.size() > kCap) std::abort();
    obrNetDataMessage m(p.data(), p.size());
    std::vector<unsigned char> back(p.empty() ? 1 : p.size());
    if (!m.GetData(back.data(), back.size())) std::abort();
    if (!p.empty() && back != p) std::abort();
  }
  return 0;
}
