/*
 * SampleOf turns a parameter's raw bytes into a sample: step kinds give their first byte, level
 * kinds a float, and info texts go through ParseReading, which finds a number and unit in them or
 * leaves them to become text events. Missing, too short or non-finite input gives kind None, which
 * the recorder drops before queueing. Nothing here keeps state between calls.
 */
#include "history/HistorySample.h"

#include <cmath>
#include <cstring>

namespace history {
namespace {

constexpr size_t kMaxUnitBytes = 12;
constexpr size_t kMaxTextBytes = 512;

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Copied rather than cast, since the bytes need not be aligned for a float.
float readFloat(const unsigned char* b) {
  float f;
  std::memcpy(&f, b, sizeof f);
  return f;
}

// The text of a value: up to its first NUL, cut at a whole character.
std::string textOf(const unsigned char* b, long size) {
  long n = 0;
  while (n < size && b[n] != 0) ++n;
  if (static_cast<size_t>(n) > kMaxTextBytes) {
    // b[n] is the first byte left out. If it continues a character, the cut moves back to that
    // character's lead byte: a two-byte character at 511 and 512 is dropped whole, leaving 511
    // bytes.
    n = static_cast<long>(kMaxTextBytes);
    while (n > 0 && (b[n] & 0xC0) == 0x80) --n;
  }
  return std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
}

}  // namespace

bool ParseReading(const std::string& text, double& value, std::string& unit) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && isSpace(text[i])) ++i;
  std::string num;
  if (i < n && (text[i] == '-' || text[i] == '+')) num += text[i++];
  size_t digits = 0;
  bool point = false;
  while (i < n) {
    const char c = text[i];
    if (isDigit(c)) {
      num += c;
      ++digits;
    } else if ((c == '.' || c == ',') && !point && i + 1 < n && isDigit(text[i + 1])) {
      // A comma becomes a point for strtod. A second separator ends the number: "1.200,5" leaves
      // ",5", whose digit makes the whole text no reading.
      num += '.';
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (digits == 0) return false;
  while (i < n && isSpace(text[i])) ++i;
  std::string rest = text.substr(i);
  while (!rest.empty() && isSpace(rest.back())) rest.pop_back();
  // A unit is short and holds no digit or separator: "12:30" or "3 of 4"
  // are texts, not readings.
  if (rest.size() > kMaxUnitBytes) return false;
  for (char c : rest)
    if (isDigit(c) || c == ':' || c == ' ') return false;
  char* end = nullptr;
  const double v = std::strtod(num.c_str(), &end);
  if (!end || *end != 0 || !std::isfinite(v)) return false;
  // Set on success only: SampleOf passes its sample's own fields, which must keep their defaults
  // when the text is no reading.
  value = v;
  unit = rest;
  return true;
}

bool IsStepKind(HXELEMENTTYPE type) {
  switch (type) {
    case HXET_SWITCH:
    case HXET_POWER:
    case HXET_PSWSWITCH:
    case HXET_PULSE:
    case HXET_SHUTTER:
    case HXET_GFXINFO:
    case HXET_LABELINFO:
    case HXET_DROPDOWN:
      return true;
    default:
      return false;
  }
}

Sample SampleOf(HXELEMENTTYPE type, const void* data, long size) {
  Sample s;
  if (!data || size <= 0) return s;
  const auto* b = static_cast<const unsigned char*>(data);
  if (IsStepKind(type)) {
    s.kind = SampleKind::Step;
    s.value = b[0];
    return s;
  }
  switch (type) {
    case HXET_SLIDER:
    case HXET_THERMO:
    case HXET_TUNER: {
      if (size < 4) return s;
      const float f = readFloat(b);
      // SQLite stores a NaN as NULL, which raw.v refuses; one such value would roll back its whole
      // batch.
      if (!std::isfinite(f)) return s;
      s.kind = SampleKind::Number;
      s.value = f;
      return s;
    }
    case HXET_INFO: {
      std::string t = textOf(b, size);
      if (ParseReading(t, s.value, s.unit)) {
        s.kind = SampleKind::Number;
      } else if (!t.empty()) {
        s.kind = SampleKind::Text;
        s.text = std::move(t);
      }
      return s;
    }
    default:
      return s;
  }
}

}  // namespace history
