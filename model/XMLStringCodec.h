// The encoded file form of "settings.xml" and "login.xml": every text byte b,
// taken as signed, is stored as the 32-bit little-endian integer
// kCodecMul * b + kCodecAdd. No header; a trailing partial integer is ignored.
#pragma once

#include <string>

namespace xmlcodec {

constexpr int kCodecMul = 3;
constexpr int kCodecAdd = 7;

std::string Encode(const std::string& text);
// False when a value is not one the encoder can produce (a corrupt file).
bool Decode(const std::string& bytes, std::string& text);

}  // namespace xmlcodec
