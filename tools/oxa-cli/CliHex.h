#pragma once
// Value bytes as hex text, and back; parameter identifiers as decimal text.
#include <string>
#include <vector>

#include "../common/HexText.h"

inline std::string CliHex(const unsigned char* d, size_t n) {
  return HexText(d, n);
}

// A value to set is never empty.
inline bool CliParseHex(const std::string& text, std::vector<unsigned char>& out) {
  return !text.empty() && ParseHexText(text, out);
}

inline bool CliParseSid(const std::string& text, unsigned long& sid) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  sid = std::stoul(text);
  return sid <= 0xFFFFFFFFul;
}
