/*
 * Converts texts between UTF-8 and wide strings. The bytes or code points are tested or repaired
 * first, because the unchecked utf8cpp calls that do the conversion do not test their input.
 */
#include "model/HXText.h"

#include <utf8cpp/utf8.h>

#include <iterator>

bool hx_utf8_to_wide(const char* text, size_t size, std::wstring& out) {
  out.clear();
  if (!text) return true;
  const char* end = text + size;
  // find_invalid returns end only when the whole range is good; out was emptied above, so a
  // refused text leaves nothing in it.
  if (utf8::find_invalid(text, end) != end) return false;
  utf8::unchecked::utf8to32(text, end, std::back_inserter(out));
  return true;
}

std::wstring hx_utf8_to_wide_lenient(const std::string& text) {
  std::string fixed;
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(fixed));
  std::wstring out;
  utf8::unchecked::utf8to32(fixed.begin(), fixed.end(), std::back_inserter(out));
  return out;
}

std::string hx_wide_to_utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) {
    uint32_t cp = static_cast<uint32_t>(wc);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    utf8::unchecked::append(cp, std::back_inserter(out));
  }
  return out;
}

std::wstring hx_ascii_lower(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  return text;
}
