#pragma once
// The server link's byte string: std::string plus trimming, case, search,
// splitting, number formatting, encoding conversions and the byte cipher.
#include <cstddef>
#include <deque>
#include <string>

namespace obrin {

// The link's sequence container (split results, the send queue).
template <typename T>
using obrArray = std::deque<T>;

class obrString : public std::string {
 public:
  obrString() = default;
  obrString(const std::string& s) : std::string(s) {}
  obrString(std::string&& s) : std::string(std::move(s)) {}
  obrString(const char* s) : std::string(s ? s : "") {}
  obrString(const char* s, size_t n) : std::string(s, n) {}
  obrString(size_t n, char c) : std::string(n, c) {}

  size_t GetLength() const { return size(); }

  obrString& SetShrink(const obrString& chars, bool fromStart);
  obrString GetShrink(const obrString& chars, bool fromStart) const;
  obrString& SetUpCase();
  obrString& SetLowCase();
  obrString GetUpCase() const;
  obrString GetLowCase() const;
  obrString& SetReverse();
  obrString GetReverse() const;
  bool IsEqualNoCase(const obrString& other) const;

  // Position of a match or -1. A reverse search counts `start` from the end.
  long Find(const obrString& needle, size_t start = 0, bool noCase = false, bool reverse = false) const;
  long FindAndReplace(const obrString& needle, const obrString& replacement, bool noCase = false, bool reverse = false,
                      size_t start = 0);
  void FindAndReplaceAll(const obrString& needle, const obrString& replacement, bool noCase = false, bool flag = false);
  // Appends the pieces between separators (empty pieces kept) to `array`.
  void GetSplit(obrArray<obrString>* array, const obrString& separator) const;

  // The symmetric byte cipher; an empty key stands for the default key text.
  obrString& SetCrypt(const obrString& key);
  obrString& SetDeCrypt(const obrString& key);
  obrString GetCrypt(const obrString& key) const;
  obrString GetDeCrypt(const obrString& key) const;
  static void DataCrypt(void* buffer, size_t len, const obrString& key);
  static void DataDeCrypt(void* buffer, size_t len, const obrString& key);

  // printf-style into a buffer of bufferSize bytes; longer output is cut.
  obrString& SetFormat(size_t bufferSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
  obrString& AddFormat(size_t bufferSize, const char* format, ...) __attribute__((format(printf, 3, 4)));

  static obrString FromULong(unsigned long value);
  static obrString FromInt(int value);
  static obrString FromLong(long value);
  static obrString FromDouble(double value, int decimals);
  static obrString FromFloat(float value, int decimals);
  static int AsInt(const obrString& text, int base = 10);
  static long AsLong(const obrString& text, int base = 10);
  static unsigned long AsULong(const obrString& text, int base = 10);
  static double AsDouble(const obrString& text);

  // UTF-8 <-> wide. Invalid input is replaced by U+FFFD; these never throw.
  static std::wstring FromUTF8(const char* text);
  static std::wstring FromUTF8(const char* text, size_t len);
  static obrString AsUTF8(const wchar_t* wide);
  static obrString FromWide(const wchar_t* wide, size_t len = 0);
  static void AsWide(const obrString& text, wchar_t* out, size_t outLen);
};

void CharToWide(wchar_t* out, size_t outLen, const char* text, size_t len);

}  // namespace obrin
