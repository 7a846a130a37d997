/*
 * Reads and appends 16-bit and 32-bit integers with the lowest byte first, and names the command
 * codes. The readers check bounds before touching a byte, while the writers grow the vector.
 */
#pragma once
// Little-endian fields of payloads, read without ever going past the end.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace obrin {

inline bool obrReadU16(const unsigned char* p, size_t len, size_t at, uint16_t* out) {
  // Testing at > len first keeps the unsigned len - at from wrapping. With len 6, at 5 leaves one
  // byte, so the read fails and *out stays as it was.
  if (!p || at > len || len - at < 2) return false;
  *out = static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
  return true;
}

inline bool obrReadU32(const unsigned char* p, size_t len, size_t at, uint32_t* out) {
  if (!p || at > len || len - at < 4) return false;
  *out = static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
         (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
  return true;
}

inline void obrPutU16(std::vector<unsigned char>& v, uint16_t x) {
  v.push_back(static_cast<unsigned char>(x & 0xFF));
  v.push_back(static_cast<unsigned char>(x >> 8));
}

inline void obrPutU32(std::vector<unsigned char>& v, uint32_t x) {
  // Shifts of 0, 8, 16 and 24 turn 0x12345678 into 78 56 34 12, the order obrReadU32 expects.
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>((x >> (8 * i)) & 0xFF));
}

// Command codes of payloads (the first 16 bits).
enum obrCommand : uint16_t {
  cmdAuthRequest = 1,
  cmdAuthAccepted = 2,
  cmdAuthFailed = 3,
  cmdHeartBeat = 4,
  cmdServerTerminated = 6,
  cmdInfo = 7,
  cmdParameterChange = 8,
  cmdGetParameterValue = 9,
  cmdParameterValue = 10,
  cmdReload = 11,
  cmdDateTime = 12,
  cmdVersion = 13,
  cmdType = 14,
  cmdMaxConnections = 15,
  cmdProduct = 16,
  cmdData = 1000,
  cmdApplication = 65534,
};

}  // namespace obrin
