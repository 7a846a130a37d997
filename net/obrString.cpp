/*
 * Text helpers on top of the standard string operations: trimming, case, search and replace,
 * splitting, a reversible XOR, printf-style formatting, number parsing and conversion between
 * bytes and wide characters. Set methods change the string in place and return it for chaining;
 * their Get counterparts do the same work on a copy. UTF-8 goes through decodeOne and appendUtf8,
 * which put U+FFFD in place of invalid input, while FromWide and CharToWide follow the C locale.
 */
#include "net/obrString.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "net/obrCipherKey.h"
#include "net/obrError.h"

namespace obrin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Changes single bytes and so keeps the length; Find and the replace methods rely on this to use
// offsets from the lowered copy in the original.
obrString lowered(const obrString& s) {
  return obrString(s).SetLowCase();
}

// Folds the whole key into one byte by XOR: "abc" gives 0x61 ^ 0x62 ^ 0x63 = 0x60. An empty key
// stands for the one from obrCipherKey.
unsigned char cipherByte(const obrString& key) {
  const obrString& k = key.empty() ? obrCipherKey::Get() : key;
  unsigned char f = 0;
  for (unsigned char c : k) f ^= c;
  return f;
}

void xorBytes(unsigned char* p, size_t n, unsigned char f) {
  for (size_t i = 0; i < n; ++i) p[i] ^= f;
}

obrString vformat(size_t bufferSize, const char* format, va_list ap) {
  if (bufferSize == 0 || !format) return obrString();
  std::vector<char> buf(bufferSize);
  int n = std::vsnprintf(buf.data(), bufferSize, format, ap);
  if (n < 0) return obrString();
  // vsnprintf returns the length the full text would have had, so it is cut to what was stored:
  // 12345 with a bufferSize of 4 gives n = 5 and the result "123".
  size_t len = std::min(static_cast<size_t>(n), bufferSize - 1);
  return obrString(buf.data(), len);
}

// Decodes one UTF-8 sequence at s[i]; on any fault returns U+FFFD and advances
// over the one offending byte, so a broken sequence never swallows good text.
char32_t decodeOne(const unsigned char* s, size_t len, size_t& i) {
  const unsigned char b0 = s[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (len - i <= static_cast<size_t>(extra)) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = s[i + k];
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values
  // past 0x10FFFF are no characters either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void appendUtf8(obrString& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Trims one end per call. A string made up only of the given characters is left whole: without the
// npos tests, last + 1 would wrap to 0 and erase everything.
obrString& obrString::SetShrink(const obrString& chars, bool fromStart) {
  if (empty()) return *this;
  if (fromStart) {
    size_t n = find_first_not_of(chars);
    if (n != npos) erase(0, n);
  } else {
    size_t last = find_last_not_of(chars);
    if (last != npos) erase(last + 1);
  }
  return *this;
}

obrString obrString::GetShrink(const obrString& chars, bool fromStart) const {
  return obrString(*this).SetShrink(chars, fromStart);
}

obrString& obrString::SetUpCase() {
  for (char& c : *this) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}

obrString& obrString::SetLowCase() {
  for (char& c : *this) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}

obrString obrString::GetUpCase() const {
  return obrString(*this).SetUpCase();
}
obrString obrString::GetLowCase() const {
  return obrString(*this).SetLowCase();
}

obrString& obrString::SetReverse() {
  std::reverse(begin(), end());
  return *this;
}

obrString obrString::GetReverse() const {
  return obrString(*this).SetReverse();
}

bool obrString::IsEqualNoCase(const obrString& other) const {
  return lowered(*this) == lowered(other);
}

// Returns the match's offset from the beginning, or -1. In reverse, start counts back from the end
// and bounds where a match may begin: in "abcabc", "abc" is found at 3 with start 0, and at 0 with
// start 4. The size check there keeps the subtraction from wrapping.
long obrString::Find(const obrString& needle, size_t start, bool noCase, bool reverse) const {
  const obrString hay = noCase ? lowered(*this) : *this;
  const obrString ndl = noCase ? lowered(needle) : needle;
  size_t pos;
  if (reverse) {
    if (start > hay.size()) return -1;
    pos = hay.rfind(ndl, hay.size() - start);
  } else {
    pos = hay.find(ndl, start);
  }
  return pos == npos ? -1 : static_cast<long>(pos);
}

long obrString::FindAndReplace(const obrString& needle, const obrString& replacement, bool noCase, bool reverse,
                               size_t start) {
  long pos = Find(needle, start, noCase, reverse);
  if (pos >= 0) replace(static_cast<size_t>(pos), needle.size(), replacement);
  return pos;
}

void obrString::FindAndReplaceAll(const obrString& needle, const obrString& replacement, bool noCase, bool) {
  if (needle.empty()) return;
  if (!noCase) {
    size_t pos = 0;
    while ((pos = find(needle, pos)) != npos) {
      replace(pos, needle.size(), replacement);
      // Continues after the inserted text, so replacing "a" with "aa" ends instead of matching its
      // own output.
      pos += replacement.size();
    }
    return;
  }
  obrString copy = lowered(*this);
  const obrString ndl = lowered(needle);
  size_t pos = 0;
  while ((pos = copy.find(ndl, pos)) != npos) {
    // The lowered copy gets the same replacement, which keeps its offsets in step with the real
    // string.
    copy.replace(pos, ndl.size(), replacement);
    replace(pos, needle.size(), replacement);
    pos += replacement.size();
  }
}

// Appends to the array without clearing it. Empty pieces are kept, so "a,,b" gives "a", "" and
// "b", and an empty string gives one empty piece.
void obrString::GetSplit(obrArray<obrString>* array, const obrString& separator) const {
  if (!array) return;
  if (separator.empty()) {
    array->push_back(*this);
    return;
  }
  size_t from = 0, at;
  while ((at = find(separator, from)) != npos) {
    array->push_back(substr(from, at - from));
    from = at + separator.size();
  }
  array->push_back(substr(from));
}

// Applying the same key twice restores the text, which is why decrypting calls this too. The
// result can contain zero bytes, so its length must come from size().
obrString& obrString::SetCrypt(const obrString& key) {
  if (!empty()) xorBytes(reinterpret_cast<unsigned char*>(&(*this)[0]), size(), cipherByte(key));
  return *this;
}

obrString& obrString::SetDeCrypt(const obrString& key) {
  return SetCrypt(key);
}
obrString obrString::GetCrypt(const obrString& key) const {
  return obrString(*this).SetCrypt(key);
}
obrString obrString::GetDeCrypt(const obrString& key) const {
  return obrString(*this).SetCrypt(key);
}

void obrString::DataCrypt(void* buffer, size_t len, const obrString& key) {
  if (!buffer) {
    OBR_LOG(eInvalidArgument, "io_buffer == 0");
    return;
  }
  xorBytes(static_cast<unsigned char*>(buffer), len, cipherByte(key));
}

void obrString::DataDeCrypt(void* buffer, size_t len, const obrString& key) {
  DataCrypt(buffer, len, key);
}

// The text is built completely before it is assigned, so an argument may point into this very
// string.
obrString& obrString::SetFormat(size_t bufferSize, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  *this = vformat(bufferSize, format, ap);
  va_end(ap);
  return *this;
}

obrString& obrString::AddFormat(size_t bufferSize, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  *this += vformat(bufferSize, format, ap);
  va_end(ap);
  return *this;
}

obrString obrString::FromULong(unsigned long value) {
  return obrString().SetFormat(32, "%u", static_cast<unsigned>(value));
}
obrString obrString::FromInt(int value) {
  return obrString().SetFormat(32, "%i", value);
}
obrString obrString::FromLong(long value) {
  return obrString().SetFormat(32, "%i", static_cast<int>(value));
}

obrString obrString::FromDouble(double value, int decimals) {
  // A value that fits a 32-bit integer and has no fraction prints as that integer.
  if (value >= -2147483648.0 && value <= 2147483647.0 && value == static_cast<double>(static_cast<int>(value)))
    return FromInt(static_cast<int>(value));
  if (decimals < 0) decimals = 0;
  obrString s;
  s.SetFormat(512, "%.*f", decimals, value);
  // Only zeros after a decimal point are dropped: 2.5 with three decimals goes from "2.500" to
  // "2.5", and 0.001 with two from "0.00" through "0." to "0". Without this test, 10000000000 with
  // no decimals would lose its zeros.
  if (s.find('.') != npos) {
    size_t last = s.find_last_not_of('0');
    s.erase(last + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

obrString obrString::FromFloat(float value, int decimals) {
  return FromDouble(value, decimals);
}

// Parsing stops at the first character that does not fit, so "12px" gives 12; text without a
// number gives 0, the same as a real zero.
int obrString::AsInt(const obrString& text, int base) {
  return static_cast<int>(std::strtol(text.c_str(), nullptr, base));
}
long obrString::AsLong(const obrString& text, int base) {
  return std::strtol(text.c_str(), nullptr, base);
}
unsigned long obrString::AsULong(const obrString& text, int base) {
  return std::strtoul(text.c_str(), nullptr, base);
}
double obrString::AsDouble(const obrString& text) {
  return std::strtod(text.c_str(), nullptr);
}

std::wstring obrString::FromUTF8(const char* text) {
  if (!text) return std::wstring();
  return FromUTF8(text, std::strlen(text));
}

std::wstring obrString::FromUTF8(const char* text, size_t len) {
  std::wstring out;
  if (!text) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // Enough for the whole result, since decodeOne consumes at least one byte per character; that
  // also ends the loop.
  out.reserve(len);
  size_t i = 0;
  while (i < len) out += static_cast<wchar_t>(decodeOne(s, len, i));
  return out;
}

obrString obrString::AsUTF8(const wchar_t* wide) {
  obrString out;
  if (!wide) return out;
  for (; *wide; ++wide) appendUtf8(out, static_cast<char32_t>(*wide));
  return out;
}

obrString obrString::FromWide(const wchar_t* wide, size_t len) {
  obrString out;
  if (!wide) return out;
  // The whole terminated text is converted; len only documents the caller's view.
  (void)len;
  std::mbstate_t st{};
  char buf[MB_LEN_MAX];
  for (; *wide; ++wide) {
    size_t n = std::wcrtomb(buf, *wide, &st);
    if (n == static_cast<size_t>(-1)) {
      out += '?';  // not representable in this locale
      // After a failed conversion the state is unspecified, so it is reset before the next
      // character.
      st = std::mbstate_t{};
      continue;
    }
    out.append(buf, n);
  }
  return out;
}

void obrString::AsWide(const obrString& text, wchar_t* out, size_t outLen) {
  if (!out || outLen == 0) {
    OBR_LOG(eInvalidArgument, "io_buffer or len_buffer == 0");
    return;
  }
  CharToWide(out, outLen, text.c_str(), text.size());
}

// outLen counts wide characters, including the terminator: with outLen 4 and ten bytes of text,
// three are converted and out[3] is 0. Each byte is converted alone with a fresh state, so out[i]
// belongs to text[i]; one that is no complete character by itself becomes U+FFFD.
void CharToWide(wchar_t* out, size_t outLen, const char* text, size_t len) {
  if (!out || outLen == 0) return;
  if (!text || len == 0 || outLen == 1) {
    out[0] = 0;
    return;
  }
  const size_t n = std::min(outLen - 1, len);
  for (size_t i = 0; i < n; ++i) {
    std::mbstate_t st{};
    wchar_t w = 0;
    size_t r = std::mbrtowc(&w, text + i, 1, &st);
    out[i] = (r == static_cast<size_t>(-1) || r == static_cast<size_t>(-2)) ? static_cast<wchar_t>(kReplacement) : w;
  }
  out[n] = 0;
}

}  // namespace obrin
