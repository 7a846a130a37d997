// Reading an element record's parameter block and a binding's value. Every
// read is bounded by the size it is given: blocks come from a description a
// server sent, values straight from the wire, and neither is promised to end
// in a zero.
#pragma once

#include <cstdint>
#include <string>

#include "gl/GLTypes.h"

namespace hxparam {

// 32-bit little-endian value at byte `at`; false when it does not fit.
bool U32(const unsigned char* block, long size, long at, uint32_t& out);

// A colour the builder stored as the bytes BB, GG, RR, 00 of a colour written
// RRGGBB, as the opaque (RR, GG, BB, 255). False when it does not fit.
bool Color(const unsigned char* block, long size, long at, VRGBA& out);

// The UTF-32 text at byte `at`, up to its 32-bit zero or the end of the block,
// whichever comes first. `next` (when given) gets the byte after the zero, or
// the block's size when there was none.
std::wstring Text(const unsigned char* block, long size, long at, long* next = nullptr);

// The most characters a server text is shown with.
constexpr size_t kMaxValueChars = 128;

// A server value read as UTF-8 text: up to its first zero byte or its size,
// never beyond, and at most kMaxValueChars characters (cut at a character
// boundary). False when the bytes are not UTF-8 (the caller shows nothing).
bool ValueText(const unsigned char* value, long size, std::wstring& out);

// The text as the program's fonts draw it: the euro sign is code 128.
std::wstring FontCodes(std::wstring text);

}  // namespace hxparam
