#pragma once
// Path, trimming, case and text-encoding helpers, and a few file operations.
//
// Paths are narrow byte strings with "/" as delimiter. Wide texts are UTF-32
// (wchar_t is 32 bits on this platform). Buffers returned as pointers are
// allocated with new[] and freed by the caller with delete[].
//
// UTF-8 conversions never fail: malformed input decodes to U+FFFD for each bad
// sequence, and characters that cannot be encoded (surrogates, values beyond
// U+10FFFF) encode as U+FFFD. The locale conversions turn every character the
// locale cannot represent into "?".
#include <string>
#include <vector>

class VUtility {
 public:
  // --- paths ---
  // Text before the last "/" (or delimiter); "" when there is none or the delimiter is empty.
  static std::string ExtractFilePath(const std::string& path);
  static std::string ExtractFilePath(const std::string& path, const std::string& delimiter);
  // Text after the last "/" (or delimiter); the whole path when there is none;
  // "" when the delimiter is empty.
  static std::string ExtractFileName(const std::string& path);
  static std::string ExtractFileName(const std::string& path, const std::string& delimiter);
  // Text after the last "."; the whole path when it contains no ".".
  static std::string ExtractFileExt(const std::string& path);
  // Appends "/" unless the path ends with one; an empty path stays empty.
  static std::string IncludePathDelimiter(const std::string& path);

  // --- trimming and case ---
  // Without leading and trailing spaces (the space character only).
  static std::string TrimString(const std::string& text);
  static std::wstring TrimString(const std::wstring& text);
  // In place on zero-terminated text (returned; null gives null), or a changed
  // copy of a string; the C library's case mapping in the current locale.
  static char* ToUpperCase(char* text);
  static char* ToLowerCase(char* text);
  static wchar_t* ToUpperCase(wchar_t* text);
  static wchar_t* ToLowerCase(wchar_t* text);
  static std::string ToUpperCase(const std::string& text);
  static std::string ToLowerCase(const std::string& text);
  static std::wstring ToUpperCase(const std::wstring& text);
  static std::wstring ToLowerCase(const std::wstring& text);

  // --- UTF-8 (utfcpp) ---
  static wchar_t* UTF8ToWideChar(const char* text);        // null gives null
  static std::wstring UTF8ToWideString(const char* text);  // null gives ""
  static std::wstring UTF8ToWideString(const std::string& text);
  static char* WideCharToUTF8(const wchar_t* text);  // null gives null
  static std::string WideStringToUTF8(const std::wstring& text);

  // --- current locale (the program never changes it) ---
  static char* WideCharToCString(const wchar_t* text);       // null gives null
  static std::string WideCharToString(const wchar_t* text);  // null gives ""
  static wchar_t* StringToWideChar(const char* text);        // null gives null
  static std::wstring StringToWideString(const char* text);  // null gives ""

  // --- files and directories ---
  static bool FileExists(const char* path);       // can be opened for reading
  static bool DirectoryExists(const char* path);  // can be opened
  static bool DelFile(const char* path);
  // Appends text to the file, creating it when missing.
  static bool LogFile(const char* text, const char* path);
  // One directory with permissions 0770; the flag has no effect.
  static bool CreateDir(const char* path, bool flag = false);
  // Deletes everything inside (symbolic links are removed, never followed);
  // stops at the first failure; with removeSelf also the directory itself.
  static bool RemoveDir(const char* path, bool removeSelf);
  // Copies in blocks; refuses an existing target unless overwrite is set.
  static bool CpFile(const char* source, const char* target, bool overwrite);
  // Names in alphabetical order, each followed by "\n"; "./" when path is empty.
  static std::string DirList(const char* path);
  // The same, each name prefixed with "<DIR>  " or "<FILE> ".
  static std::string DirListType(const char* path);
  static std::vector<std::string> DirListTypeArray(const char* path);
  static bool SetCurrentDir(const char* path);
  static std::string GetCurrentDir();  // "" on failure
};
