// Fuzzes the payload dispatch: the input is a byte stream of frames, fed to
// the decoder in pseudo-random chunk sizes; every payload is dispatched to a
// sink that reads every byte it is handed (so a read past the payload shows).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/obrError.h"
#include "net/obrFrameDecoder.h"
#include "net/obrPayloadDispatch.h"

using namespace obrin;

namespace {

struct TouchingSink : obrIMarlotMessage {
  unsigned sum = 0;
  void text(const wchar_t* t) {
    if (!t) std::abort();
    for (; *t; ++t) sum += static_cast<unsigned>(*t);
  }
  void bytes(const unsigned char* d, unsigned long n) {
    for (unsigned long i = 0; i < n; ++i) sum += d[i];
  }
  void OnAuthenticate(bool, const wchar_t* t) override { text(t); }
  void OnInfo(const wchar_t* t, obrESeverity s) override {
    text(t);
    sum += static_cast<unsigned>(s);
  }
  void OnOxaDateTime(const wchar_t* t) override { text(t); }
  void OnOxaVersion(const wchar_t* t) override { text(t); }
  void OnOxaType(int v) override { sum += static_cast<unsigned>(v); }
  void OnOxaProduct(const wchar_t* t) override { text(t); }
  void OnServerTerminated() override {}
  void OnReload() override {}
  void OnUnknownCommand() override {}
  void OnData(EData k, const unsigned char* d, unsigned long n) override {
    bytes(d, n);
    if (d[n] != 0) std::abort();  // a data block stays terminated
    sum += static_cast<unsigned>(k);
  }
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    bytes(d, n);
    sum += static_cast<unsigned>(sid);
  }
  void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    bytes(d, n);
    sum += static_cast<unsigned>(sid);
  }
  void OnApplicationCommand(int code, const obrString& head, const obrString& rest) override {
    sum += static_cast<unsigned>(code) + head.size() + rest.size();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  obrError::Level = 0;
  if (size < 2) return 0;
  uint32_t seed = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  obrFrameDecoder decoder(1 << 16);
  TouchingSink sink;
  size_t pos = 0;
  while (pos < size) {
    seed = seed * 1103515245u + 12345u;
    size_t take = static_cast<size_t>((seed >> 16) % 64) + 1;
    if (take > size - pos) take = size - pos;
    size_t off = 0;
    while (off < take) {
      size_t used = 0;
      const auto st = decoder.Feed(data + pos + off, take - off, &used);
      off += used;
      if (st == obrFrameDecoder::kTooLarge) return 0;
      if (st == obrFrameDecoder::kFrame) {
        // An exact-size copy, so reading one byte past the payload is caught.
        const std::vector<unsigned char> p = decoder.TakePayload();
        unsigned char* exact = static_cast<unsigned char*>(std::malloc(p.empty() ? 1 : p.size()));
        if (!p.empty()) std::memcpy(exact, p.data(), p.size());
        obrDispatchPayload(sink, exact, p.size());
        std::free(exact);
      }
    }
    pos += take;
  }
  return 0;
}
