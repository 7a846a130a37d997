/*
 * Turns each text byte into four file bytes and back, refusing integers that no byte could have
 * produced.
 */
#include "model/XMLStringCodec.h"

#include <cstdint>

namespace xmlcodec {

std::string Encode(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 4);
  for (char c : text) {
    // 'A' is 65 and gives 202, stored as CA 00 00 00; byte 0xFF counts as -1 and gives 4.
    int32_t v = kCodecMul * static_cast<int32_t>(static_cast<signed char>(c)) + kCodecAdd;
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  return out;
}

bool Decode(const std::string& bytes, std::string& text) {
  std::string out;
  size_t count = bytes.size() / 4;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i * 4 + k])) << (8 * k);
    int64_t v = static_cast<int32_t>(u);
    // 64 bits keep the subtraction from overflowing near the lowest 32-bit value.
    int64_t b = v - kCodecAdd;
    if (b % kCodecMul != 0) return false;
    b /= kCodecMul;
    if (b < -128 || b > 127) return false;
    out.push_back(static_cast<char>(b & 0xFF));
  }
  text.swap(out);
  return true;
}

}  // namespace xmlcodec
