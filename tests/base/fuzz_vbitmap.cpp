// libFuzzer target for the image decoders behind VBitmap. The first byte picks
// the decoder; the rest is the file. Seeds (tests/base/corpus/fuzz_vbitmap/):
// tests/data/base/*.{png,bmp,jpg} with the selector byte in front (0 BMP,
// 1 PNG, 2 JPEG), and inputs the fuzzer found worth keeping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/VBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kExt[] = {"bmp", "png", "jpg"};
  const char* ext = kExt[data[0] % 3];
  VBitmap b;
  if (b.LoadMemory(data + 1, size - 1, ext)) {
    // A decoded picture is always whole and within the limits.
    const size_t expected = size_t(b.Width()) * size_t(b.Height()) * size_t(b.Depth() / 8);
    if ((b.Depth() != 24 && b.Depth() != 32) || b.BitsSize() != expected || !b.Bits() ||
        b.Width() > VBitmap::kMaxDimension || b.Height() > VBitmap::kMaxDimension)
      std::abort();
    // Touch the first and last byte so a short buffer shows under ASan.
    volatile uint8_t sink = b.Bits()[0] ^ b.Bits()[b.BitsSize() - 1];
    (void)sink;
  }
  return 0;
}
