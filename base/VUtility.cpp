/*
 * Splits and trims strings, converts text between wide, UTF-8 and locale encodings, and does
 * simple file work. The encoding methods are thin: they settle null input, call one of four
 * converters that build a string, and the pointer forms then copy that string into a new[] buffer.
 * Listing and recursive deletion both rest on one sorted directory snapshot. File operations
 * report failure by their return value, and no state is kept between calls, though the results
 * depend on the process's locale and current directory.
 */
#include "base/VUtility.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <memory>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr size_t kCopyBlock = 98304;

bool validCodePoint(uint32_t cp) {
  return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

template <class Str>
Str trim(const Str& text) {
  // The end is searched first: no hit means the text is empty or all spaces, and after a hit the
  // search from the front must succeed too. For "  ab " last is 3 and first is 2, so 2 characters
  // are kept.
  const auto last = text.find_last_not_of(typename Str::value_type(' '));
  if (last == Str::npos) return Str();
  const auto first = text.find_first_not_of(typename Str::value_type(' '));
  return text.substr(first, last - first + 1);
}

// Decodes UTF-8, one U+FFFD for each malformed sequence.
std::wstring decodeUtf8(const char* text, size_t len) {
  std::string clean;
  clean.reserve(len);
  try {
    utf8::replace_invalid(text, text + len, std::back_inserter(clean), kReplacement);
    std::wstring out;
    // Each code point took at least one byte, so the byte count is enough room.
    out.reserve(clean.size());
    utf8::utf8to32(clean.begin(), clean.end(), std::back_inserter(out));
    return out;
  } catch (...) {
    // replace_invalid leaves only valid text; this is a last line of defence.
    return std::wstring();
  }
}

// Encodes UTF-32 as UTF-8; unencodable values become U+FFFD.
std::string encodeUtf8(const wchar_t* text, size_t len) {
  std::string out;
  // No code point takes more than 4 bytes in UTF-8, so the string never grows while appending.
  out.reserve(len * 4);
  auto it = std::back_inserter(out);
  for (size_t i = 0; i < len; ++i) {
    // The cast turns a negative wchar_t into a value far above 0x10FFFF, which the range test
    // rejects. That test has to come first, because the unchecked append does not validate its
    // argument.
    const uint32_t cp = static_cast<uint32_t>(text[i]);
    it = utf8::unchecked::append(validCodePoint(cp) ? cp : kReplacement, it);
  }
  return out;
}

// Wide to multibyte in the current locale; "?" for what the locale lacks.
std::string wideToLocale(const wchar_t* text) {
  std::string out;
  std::mbstate_t st{};
  char buf[MB_LEN_MAX];
  for (const wchar_t* p = text; *p; ++p) {
    const size_t n = std::wcrtomb(buf, *p, &st);
    if (n == static_cast<size_t>(-1)) {
      out.push_back('?');
      // After an error the conversion state is unspecified, so it is reset before the next
      // character.
      st = std::mbstate_t{};
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

// Multibyte in the current locale to wide; "?" for each byte it cannot read.
std::wstring localeToWide(const char* text) {
  std::wstring out;
  std::mbstate_t st{};
  size_t left = std::strlen(text);
  const char* p = text;
  while (left > 0) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, p, left, &st);
    // -1 is an invalid sequence, -2 an incomplete one; as all remaining bytes were offered,
    // nothing can complete it. Skipping a single byte lets decoding pick up at the next readable
    // character. In a UTF-8 locale a text ending in the bytes E2 82 yields two "?", one for each
    // byte.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      out.push_back(L'?');
      st = std::mbstate_t{};
      ++p;
      --left;
    } else if (n == 0) {
      break;
    } else {
      out.push_back(wc);
      p += n;
      left -= n;
    }
  }
  return out;
}

// Copies the string and its terminator into a new[] buffer. The capacity is only a minimum: 0 asks
// for an exact fit, so "ab" gets 3 elements, while WideCharToUTF8 passes len * 4 + 4 and gets 12
// for two characters.
template <class Ch>
Ch* copyToBuffer(const std::basic_string<Ch>& s, size_t capacity) {
  Ch* buf = new Ch[std::max(capacity, s.size() + 1)];
  std::copy(s.begin(), s.end(), buf);
  buf[s.size()] = Ch(0);
  return buf;
}

// Returns (name, is directory) pairs. The list is complete and the directory closed before the
// caller sees it, so RemoveDir can delete entries and recurse without an open stream at each
// level. A directory that cannot be opened gives an empty list, just like an empty one.
std::vector<std::pair<std::string, bool>> listDir(const char* path) {
  std::vector<std::pair<std::string, bool>> names;
  const std::string dir = (path && *path) ? path : "./";
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    // Following these two would send RemoveDir back into the same directory or up into its parent.
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    const std::string full = VUtility::IncludePathDelimiter(dir) + e->d_name;
    // An entry whose lstat fails is listed as a file.
    const bool isDir = lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    names.emplace_back(e->d_name, isDir);
  }
  closedir(d);
  // Pairs compare by name first, byte by byte, so "B" sorts before "a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// --- paths ---

std::string VUtility::ExtractFilePath(const std::string& path) {
  return ExtractFilePath(path, "/");
}

std::string VUtility::ExtractFilePath(const std::string& path, const std::string& delimiter) {
  if (delimiter.empty()) return std::string();
  const auto pos = path.rfind(delimiter);
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string VUtility::ExtractFileName(const std::string& path) {
  return ExtractFileName(path, "/");
}

std::string VUtility::ExtractFileName(const std::string& path, const std::string& delimiter) {
  if (delimiter.empty()) return std::string();
  const auto pos = path.rfind(delimiter);
  // Steps over the whole delimiter: for "a::b" with "::" pos is 1 and the name starts at 3. A path
  // ending in the delimiter gives "", as substr accepts a start equal to the size.
  return pos == std::string::npos ? path : path.substr(pos + delimiter.size());
}

std::string VUtility::ExtractFileExt(const std::string& path) {
  const auto pos = path.rfind('.');
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string VUtility::IncludePathDelimiter(const std::string& path) {
  // An empty path must stay empty, since adding "/" would turn it into the root directory.
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

// --- trimming and case ---

std::string VUtility::TrimString(const std::string& text) {
  return trim(text);
}
std::wstring VUtility::TrimString(const std::wstring& text) {
  return trim(text);
}

char* VUtility::ToUpperCase(char* text) {
  if (!text) return nullptr;
  // toupper is defined only for EOF and unsigned char values; where char is signed, bytes from
  // 0x80 up would be passed as negative numbers without the cast.
  for (char* p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return text;
}

char* VUtility::ToLowerCase(char* text) {
  if (!text) return nullptr;
  for (char* p = text; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return text;
}

wchar_t* VUtility::ToUpperCase(wchar_t* text) {
  if (!text) return nullptr;
  for (wchar_t* p = text; *p; ++p) *p = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
  return text;
}

wchar_t* VUtility::ToLowerCase(wchar_t* text) {
  if (!text) return nullptr;
  for (wchar_t* p = text; *p; ++p) *p = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*p)));
  return text;
}

std::string VUtility::ToUpperCase(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string VUtility::ToLowerCase(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::wstring VUtility::ToUpperCase(const std::wstring& text) {
  std::wstring s = text;
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

std::wstring VUtility::ToLowerCase(const std::wstring& text) {
  std::wstring s = text;
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

// --- UTF-8 ---

wchar_t* VUtility::UTF8ToWideChar(const char* text) {
  if (!text) return nullptr;
  return copyToBuffer(decodeUtf8(text, std::strlen(text)), 0);
}

std::wstring VUtility::UTF8ToWideString(const char* text) {
  return text ? decodeUtf8(text, std::strlen(text)) : std::wstring();
}

std::wstring VUtility::UTF8ToWideString(const std::string& text) {
  // Up to the first NUL, like the zero-terminated form.
  return decodeUtf8(text.c_str(), std::strlen(text.c_str()));
}

char* VUtility::WideCharToUTF8(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t len = std::wcslen(text);
  return copyToBuffer(encodeUtf8(text, len), len * 4 + 4);
}

std::string VUtility::WideStringToUTF8(const std::wstring& text) {
  // Measured with wcslen, so the text ends at its first NUL even when the string is longer.
  return encodeUtf8(text.c_str(), std::wcslen(text.c_str()));
}

// --- locale ---

char* VUtility::WideCharToCString(const wchar_t* text) {
  return text ? copyToBuffer(wideToLocale(text), 0) : nullptr;
}

std::string VUtility::WideCharToString(const wchar_t* text) {
  return text ? wideToLocale(text) : std::string();
}

wchar_t* VUtility::StringToWideChar(const char* text) {
  return text ? copyToBuffer(localeToWide(text), 0) : nullptr;
}

std::wstring VUtility::StringToWideString(const char* text) {
  return text ? localeToWide(text) : std::wstring();
}

// --- files and directories ---

bool VUtility::FileExists(const char* path) {
  if (!path) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool VUtility::DirectoryExists(const char* path) {
  if (!path) return false;
  DIR* d = opendir(path);
  if (!d) return false;
  closedir(d);
  return true;
}

bool VUtility::DelFile(const char* path) {
  return path && std::remove(path) == 0;
}

bool VUtility::LogFile(const char* text, const char* path) {
  if (!text || !path) return false;
  FILE* f = std::fopen(path, "ab");
  if (!f) return false;
  const size_t len = std::strlen(text);
  const bool ok = std::fwrite(text, 1, len, f) == len;
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts too, because buffered data may reach the disk only then.
  return (std::fclose(f) == 0) && ok;
}

bool VUtility::CreateDir(const char* path, bool) {
  // The umask may take bits away from 0770. Parents are not created, and a directory that already
  // exists gives false.
  return path && mkdir(path, 0770) == 0;
}

bool VUtility::RemoveDir(const char* path, bool removeSelf) {
  // Needed because listDir reads an empty path as "./": without this test an empty argument would
  // delete the contents of the current directory.
  if (!path || !*path) return false;
  const std::string dir = IncludePathDelimiter(path);
  for (const auto& entry : listDir(path)) {
    const std::string full = dir + entry.first;
    // listDir used lstat: a link to a directory is removed as a link.
    const bool ok = entry.second ? RemoveDir(full.c_str(), true) : unlink(full.c_str()) == 0;
    // Entries deleted before the failure stay deleted.
    if (!ok) return false;
  }
  return removeSelf ? rmdir(path) == 0 : true;
}

bool VUtility::CpFile(const char* source, const char* target, bool overwrite) {
  if (!source || !target) return false;
  // Has to be tested before the target is opened, as mode "wb" truncates an existing file. The
  // source is opened first for the same reason: if it is missing, the target is left untouched.
  if (!overwrite && FileExists(target)) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(source, "rb"), &std::fclose);
  if (!in) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(target, "wb"), &std::fclose);
  if (!out) return false;
  std::vector<char> block(kCopyBlock);
  for (;;) {
    const size_t n = std::fread(block.data(), 1, block.size(), in.get());
    if (n > 0 && std::fwrite(block.data(), 1, n, out.get()) != n) return false;
    // A short block means end of file or a read error, and only ferror tells them apart. A file of
    // 200000 bytes is read as 98304, 98304 and 3392; one that is an exact multiple of the block
    // ends with a read of 0.
    if (n < block.size()) {
      if (std::ferror(in.get())) return false;
      break;
    }
  }
  // release() takes the file from the smart pointer, so it is closed once and the result of the
  // final flush can be returned.
  return std::fclose(out.release()) == 0;
}

std::string VUtility::DirList(const char* path) {
  std::string out;
  for (const auto& e : listDir(path)) out += e.first + "\n";
  return out;
}

std::string VUtility::DirListType(const char* path) {
  std::string out;
  for (const auto& line : DirListTypeArray(path)) out += line + "\n";
  return out;
}

std::vector<std::string> VUtility::DirListTypeArray(const char* path) {
  std::vector<std::string> out;
  // Both tags are padded to 7 characters, so the names line up.
  for (const auto& e : listDir(path)) out.push_back((e.second ? "<DIR>  " : "<FILE> ") + e.first);
  return out;
}

bool VUtility::SetCurrentDir(const char* path) {
  // The current directory belongs to the process, so this changes how relative paths resolve in
  // every thread.
  return path && chdir(path) == 0;
}

std::string VUtility::GetCurrentDir() {
  // Holds a path of up to 256 bytes plus the terminator; for a longer one getcwd fails and the
  // result is "".
  char buf[257] = {};
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}
