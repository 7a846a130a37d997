// UTF-8 <-> UTF-32 (wchar_t is 32 bits here) for texts that come from XML and
// from the program's own files. The strict form lets callers tell a bad text
// apart from an empty one; the lenient form never loses the rest of a text.
#pragma once

#include <cstddef>
#include <string>

// False (out cleared) when the bytes are not valid UTF-8.
bool hx_utf8_to_wide(const char* text, size_t size, std::wstring& out);
// Invalid sequences become U+FFFD.
std::wstring hx_utf8_to_wide_lenient(const std::string& text);
// Code points that cannot be encoded (surrogates, beyond U+10FFFF) are skipped.
std::string hx_wide_to_utf8(const std::wstring& text);
// Lower case of ASCII letters only, as the program's list sorting expects.
std::wstring hx_ascii_lower(std::wstring text);
