/*
 * Decodes numbers, colours and texts from byte blocks with a known size. Color and Text both read
 * through U32, so its range check guards each access to a parameter block.
 */
#include "elements/HXParamBlock.h"

#include "model/HXText.h"

namespace hxparam {

bool U32(const unsigned char* block, long size, long at, uint32_t& out) {
  // Comparing with size - 4 avoids an overflow in at + 4. With size 6, at 2 reads bytes 2 to 5 and
  // at 3 is refused.
  if (!block || at < 0 || size < 4 || at > size - 4) return false;
  out = static_cast<uint32_t>(block[at]) | static_cast<uint32_t>(block[at + 1]) << 8 |
        static_cast<uint32_t>(block[at + 2]) << 16 | static_cast<uint32_t>(block[at + 3]) << 24;
  return true;
}

bool Color(const unsigned char* block, long size, long at, VRGBA& out) {
  uint32_t v = 0;
  if (!U32(block, size, at, v)) return false;
  out = VRGBA{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
  return true;
}

std::wstring Text(const unsigned char* block, long size, long at, long* next) {
  std::wstring out;
  long p = at;
  uint32_t c = 0;
  while (U32(block, size, p, c)) {
    p += 4;
    if (c == 0) {
      if (next) *next = p;
      return out;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  if (next) *next = size > 0 ? size : 0;
  return out;
}

bool ValueText(const unsigned char* value, long size, std::wstring& out) {
  out.clear();
  if (!value || size <= 0) return true;
  long n = 0;
  while (n < size && value[n] != 0) ++n;
  // No character takes more than 4 bytes: a longer text can be cut before it
  // is converted, at the start of a character.
  const long cap = static_cast<long>(kMaxValueChars) * 4;
  if (n > cap) {
    // value[n] is the first byte left out. If a three-byte character starts at 511, byte 512 is a
    // continuation byte, so n steps back to 511 and the whole character is dropped.
    n = cap;
    while (n > 0 && (value[n] & 0xC0) == 0x80) --n;
  }
  if (!hx_utf8_to_wide(reinterpret_cast<const char*>(value), static_cast<size_t>(n), out)) return false;
  if (out.size() > kMaxValueChars) out.resize(kMaxValueChars);
  return true;
}

std::wstring FontCodes(std::wstring text) {
  for (wchar_t& c : text)
    if (c == 0x20AC) c = 0x80;
  return text;
}

}  // namespace hxparam
