// BMP reader: uncompressed 24-bit and 32-bit images.
//
// Pixel data starts at the header's data offset (older writers leave that
// field 0: the data then follows the two headers at byte 54). Bottom-up files
// keep their row order; top-down files (negative height) are turned over.
// 32-bit pixels become opaque: the fourth byte is set to 255.
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/VImageDecode.h"

namespace {

constexpr long kHeadersSize = 54;  // 14-byte file header + 40-byte information header

uint32_t u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const unsigned char* p) {
  return uint16_t(p[0] | p[1] << 8);
}
int32_t i32(const unsigned char* p) {
  return static_cast<int32_t>(u32(p));
}

// Size of the stream (a file or a memory stream); the position is kept.
long long streamSize(FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return end;
}

// Bit fields are accepted only when they name the ordinary B, G, R byte order.
bool standardMasks(FILE* f, long at) {
  unsigned char m[12];
  if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(m, 1, sizeof m, f) != sizeof m) return false;
  return u32(m) == 0x00FF0000u && u32(m + 4) == 0x0000FF00u && u32(m + 8) == 0x000000FFu;
}

}  // namespace

bool VDecodeBmp(FILE* f, VDecodedImage& out) {
  unsigned char h[kHeadersSize];
  if (std::fread(h, 1, sizeof h, f) != sizeof h) return false;
  if (h[0] != 'B' || h[1] != 'M') return false;
  const uint32_t dataOffset = u32(h + 10);
  const unsigned char* info = h + 14;
  const uint32_t infoSize = u32(info);
  const long long width = i32(info + 4);
  const long long rawHeight = i32(info + 8);
  const int bpp = u16(info + 14);
  const uint32_t compression = u32(info + 16);

  if (infoSize < 40) return false;  // OS/2 core headers are not read
  if (bpp != 24 && bpp != 32) return false;
  if (compression != 0) {
    // 3: bit fields, stored after a 40-byte header or inside a larger one.
    if (compression != 3 || bpp != 32 || !standardMasks(f, 14 + 40)) return false;
  }
  const bool topDown = rawHeight < 0;
  const long long height = topDown ? -rawHeight : rawHeight;
  const int bytesPerPixel = bpp / 8;

  VRowSink sink(out);
  if (!sink.Begin(width, height, bytesPerPixel)) return false;
  const size_t rowBytes = sink.RowBytes();
  const size_t filePitch = (rowBytes + 3) & ~size_t(3);  // rows padded to 4 bytes
  const long start = dataOffset >= kHeadersSize ? static_cast<long>(dataOffset) : kHeadersSize;

  // The file must hold every row before anything is allocated.
  const long long size = streamSize(f);
  if (size < 0 || static_cast<unsigned long long>(size) <
                      static_cast<unsigned long long>(start) + filePitch * static_cast<size_t>(height))
    return false;
  if (std::fseek(f, start, SEEK_SET) != 0) return false;

  unsigned char pad[4];
  for (long long r = 0; r < height; ++r) {
    unsigned char* row = sink.NextRow();
    if (!row || std::fread(row, 1, rowBytes, f) != rowBytes) return false;
    if (filePitch > rowBytes && std::fread(pad, 1, filePitch - rowBytes, f) != filePitch - rowBytes) return false;
    for (size_t x = 0; x < rowBytes; x += bytesPerPixel) {
      std::swap(row[x], row[x + 2]);  // B, G, R(, A) -> R, G, B(, A)
      if (bytesPerPixel == 4) row[x + 3] = 255;
    }
  }
  // A bottom-up file is already in the stored order.
  return sink.Finish(topDown);
}
