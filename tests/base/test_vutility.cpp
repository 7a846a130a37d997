// VUtility: paths, trimming, case, text conversions and file helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "base/VUtility.h"
#include "support/TempFolder.h"

namespace {

using V = VUtility;

// The directory is what precedes the last slash, without the slash, and the name is what follows
// it. The extension is what follows the last dot, so "archive.tar.gz" gives "gz". With no dot the
// whole input comes back, directories included, as the "/opt/oxa/bin/" row shows.
TEST(VUtilityPath, ExtractParts) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"icons_func.vpg", "", "icons_func.vpg", "vpg"},
      {"demo.xml", "", "demo.xml", "xml"},
      {"/opt/oxa/Resources/win.xml", "/opt/oxa/Resources", "win.xml", "xml"},
      {"/opt/oxa/bin/", "/opt/oxa/bin", "", "/opt/oxa/bin/"},
      {"noext", "", "noext", "noext"},
      {"archive.tar.gz", "", "archive.tar.gz", "gz"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(V::ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(V::ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(V::ExtractFileExt(c.path), c.ext) << c.path;
  }
}

// The delimiter is a whole string and the split is at its last occurrence: "a::b::c" gives "a::b"
// and "c". When it does not occur, everything counts as the name; an empty delimiter gives two
// empty results.
TEST(VUtilityPath, CustomDelimiter) {
  EXPECT_EQ(V::ExtractFilePath("a::b::c", "::"), "a::b");
  EXPECT_EQ(V::ExtractFileName("a::b::c", "::"), "c");
  EXPECT_EQ(V::ExtractFilePath("abc", "::"), "");
  EXPECT_EQ(V::ExtractFileName("abc", "::"), "abc");
  EXPECT_EQ(V::ExtractFilePath("a/b", ""), "");
  EXPECT_EQ(V::ExtractFileName("a/b", ""), "");
}

// An empty path stays empty, since adding a slash would turn "no directory" into the root. A path
// that already ends in a slash does not get a second one.
TEST(VUtilityPath, IncludePathDelimiter) {
  EXPECT_EQ(V::IncludePathDelimiter(""), "");
  EXPECT_EQ(V::IncludePathDelimiter("/tmp/"), "/tmp/");
  EXPECT_EQ(V::IncludePathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(V::IncludePathDelimiter("/"), "/");
}

TEST(VUtilityText, Trim) {
  EXPECT_EQ(V::TrimString("   "), "");
  EXPECT_EQ(V::TrimString(" a b "), "a b");
  EXPECT_EQ(V::TrimString(""), "");
  EXPECT_EQ(V::TrimString("\tx "), "\tx");  // only the space character is a blank
  EXPECT_EQ(V::TrimString(std::wstring(L"   ")), L"");
  EXPECT_EQ(V::TrimString(std::wstring(L" a b ")), L"a b");
}

TEST(VUtilityText, Case) {
  EXPECT_EQ(V::ToLowerCase(std::wstring(L"ABC")), L"abc");
  EXPECT_EQ(V::ToUpperCase(std::string("vpg.Png1")), "VPG.PNG1");
  wchar_t w[] = L"MiX";
  // Both sides are pointers here: the buffer is converted in place and returned. That is why w and
  // n are writable arrays rather than pointers to literals.
  EXPECT_EQ(V::ToUpperCase(w), w);
  EXPECT_EQ(std::wstring(w), L"MIX");
  char n[] = "MiX";
  V::ToLowerCase(n);
  EXPECT_STREQ(n, "mix");
  // The casts pick the overload, because a bare nullptr would fit several of them.
  EXPECT_EQ(V::ToLowerCase(static_cast<char*>(nullptr)), nullptr);
  EXPECT_EQ(V::ToUpperCase(static_cast<wchar_t*>(nullptr)), nullptr);
  // Bytes of a UTF-8 text outside ASCII stay as they are.
  EXPECT_EQ(V::ToUpperCase(std::string("\xc3\xa9t\xc3\xa9")), "\xc3\xa9T\xc3\xa9");
}

TEST(VUtilityUtf8, RoundTrip) {
  // The literal is split after \xb0 because a hex escape takes in every hex digit that follows,
  // and the C of "C " is one.
  const char* utf8 =
      "Temp 21\xc2\xb0"
      "C \xe2\x82\xac \xf0\x9f\x92\xa1";  // °, €, an emoji
  const std::wstring wide = V::UTF8ToWideString(utf8);
  EXPECT_EQ(wide, std::wstring(L"Temp 21\u00b0C \u20ac \U0001F4A1"));
  // The caller owns the returned array, and the char[] form of unique_ptr releases it with
  // delete[].
  std::unique_ptr<char[]> back(V::WideCharToUTF8(wide.c_str()));
  EXPECT_STREQ(back.get(), utf8);
  std::unique_ptr<wchar_t[]> buf(V::UTF8ToWideChar(utf8));
  EXPECT_EQ(std::wstring(buf.get()), wide);
  EXPECT_EQ(V::WideStringToUTF8(wide), utf8);
}

// Null in gives null out where a pointer is returned, and an empty string where a string is
// returned. Empty text is different from null: it still yields an allocated buffer holding just
// the terminator.
TEST(VUtilityUtf8, NullAndEmpty) {
  EXPECT_EQ(V::UTF8ToWideChar(nullptr), nullptr);
  EXPECT_EQ(V::WideCharToUTF8(nullptr), nullptr);
  EXPECT_EQ(V::UTF8ToWideString(static_cast<const char*>(nullptr)), L"");
  std::unique_ptr<wchar_t[]> w(V::UTF8ToWideChar(""));
  EXPECT_EQ(w[0], L'\0');
}

// A sequence that starts with a plausible lead byte gives one replacement however many bytes it
// has, so \xf4\x90\x80\x80 becomes a single U+FFFD, while stray continuation bytes give one each.
// Decoding then picks up at the next character, so the b after a broken sequence survives.
TEST(VUtilityUtf8, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    const char* in;
    const wchar_t* out;
  } cases[] = {
      {"a\xff"
       "b",
       L"a\ufffdb"},  // invalid lead byte
      {"a\xe2\x82"
       "b",
       L"a\ufffdb"},                    // incomplete sequence
      {"ab\xe2\x82", L"ab\ufffd"},      // truncated at the end
      {"\xc0\xaf", L"\ufffd"},          // overlong "/"
      {"\xed\xa0\x80", L"\ufffd"},      // UTF-16 surrogate
      {"\xf4\x90\x80\x80", L"\ufffd"},  // beyond U+10FFFF
      {"\x80\x80", L"\ufffd\ufffd"},    // stray continuation bytes
  };
  for (const Case& c : cases) EXPECT_EQ(V::UTF8ToWideString(c.in), c.out) << c.in;
}

TEST(VUtilityUtf8, UnencodableCharactersBecomeReplacementCharacters) {
  // A surrogate, the first value past U+10FFFF and a negative value: each becomes the three bytes
  // ef bf bd, and the letters around them are kept.
  const wchar_t bad[] = {
      L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-5), L'z', 0};
  std::unique_ptr<char[]> out(V::WideCharToUTF8(bad));
  EXPECT_STREQ(out.get(), "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz");
  // The euro sign the fonts carry at code 128 is an ordinary code point here.
  EXPECT_EQ(V::WideStringToUTF8(std::wstring(1, wchar_t(128))), "\xc2\x80");
}

TEST(VUtilityLocale, ConversionsInTheDefaultLocale) {
  // The program never calls setlocale: the "C" locale, ASCII only.
  EXPECT_EQ(V::WideCharToString(L"user1"), "user1");
  // Replacement is per input unit: the one wide character é gives one question mark, while its two
  // UTF-8 bytes below give two.
  EXPECT_EQ(V::WideCharToString(L"caf\u00e9"), "caf?");
  EXPECT_EQ(V::StringToWideString("pass"), L"pass");
  EXPECT_EQ(V::StringToWideString("x\xc3\xa9"), L"x??");
  std::unique_ptr<char[]> c(V::WideCharToCString(L"abc"));
  EXPECT_STREQ(c.get(), "abc");
  std::unique_ptr<wchar_t[]> w(V::StringToWideChar("abc"));
  EXPECT_EQ(std::wstring(w.get()), L"abc");
  EXPECT_EQ(V::WideCharToCString(nullptr), nullptr);
  EXPECT_EQ(V::StringToWideChar(nullptr), nullptr);
  EXPECT_EQ(V::WideCharToString(nullptr), "");
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. folder_ must
// stay declared before dir_, because members are initialised in declaration order and dir_ reads
// folder_.
class VUtilityFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Ok()); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  TempFolder folder_{"/tmp", "oxa-vutil-"};
  const std::string dir_ = folder_.Dir();
};

// The steps build on each other: the first LogFile creates the file, the second appends, and the
// copy must hold both lines. A missing parent directory is not created, so that write fails.
TEST_F(VUtilityFiles, LogExistsCopyDelete) {
  const std::string a = path("a.log"), b = path("b.log");
  EXPECT_FALSE(V::FileExists(a.c_str()));
  EXPECT_TRUE(V::LogFile("one\n", a.c_str()));
  EXPECT_TRUE(V::LogFile("two\n", a.c_str()));
  EXPECT_TRUE(V::FileExists(a.c_str()));
  EXPECT_FALSE(V::LogFile(nullptr, a.c_str()));
  EXPECT_FALSE(V::LogFile("x", path("missing/x.log").c_str()));

  EXPECT_TRUE(V::CpFile(a.c_str(), b.c_str(), false));
  EXPECT_FALSE(V::CpFile(a.c_str(), b.c_str(), false));  // target exists
  // Overwriting replaces the contents of b, so the text read below is there once and not twice.
  EXPECT_TRUE(V::CpFile(a.c_str(), b.c_str(), true));
  std::ifstream in(b);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "one\ntwo\n");

  EXPECT_TRUE(V::DelFile(a.c_str()));
  EXPECT_FALSE(V::DelFile(a.c_str()));
  EXPECT_FALSE(V::DelFile(nullptr));
  EXPECT_FALSE(V::FileExists(nullptr));
}

TEST_F(VUtilityFiles, CopyOfALargeFileSpansBlocks) {
  const std::string a = path("big.bin"), b = path("big2.bin");
  // 196,625 bytes: two runs of 98,304 and a tail of 17, so a copy that drops a short last piece
  // would be noticed.
  std::string data(98304 * 2 + 17, '\0');
  // As 31 is odd, each 256 bytes hold every byte value once, zeros and newlines included, hence
  // the binary streams.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  std::ofstream(a, std::ios::binary) << data;
  ASSERT_TRUE(V::CpFile(a.c_str(), b.c_str(), false));
  std::ifstream in(b, std::ios::binary);
  std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copy, data);
  // Permission to overwrite does not help when the source is missing.
  EXPECT_FALSE(V::CpFile(path("none").c_str(), b.c_str(), true));
}

TEST_F(VUtilityFiles, DirectoriesListAndRemove) {
  EXPECT_TRUE(V::DirectoryExists(dir_.c_str()));
  ASSERT_TRUE(V::CreateDir(path("sub").c_str()));
  EXPECT_FALSE(V::CreateDir(path("sub").c_str()));
  V::LogFile("x", path("b.txt").c_str());
  V::LogFile("x", path("sub/inner.txt").c_str());
  V::LogFile("x", path("a.txt").c_str());
  // The names come back sorted, not in the order of creation, and inner.txt is absent because
  // subdirectories are not entered.
  EXPECT_EQ(V::DirList(dir_.c_str()), "a.txt\nb.txt\nsub\n");
  EXPECT_EQ(V::DirListType(dir_.c_str()), "<FILE> a.txt\n<FILE> b.txt\n<DIR>  sub\n");
  EXPECT_EQ(V::DirListTypeArray(dir_.c_str()).size(), 3u);

  // With false the directory itself stays and only its contents go, including the non-empty sub.
  EXPECT_TRUE(V::RemoveDir(dir_.c_str(), false));
  EXPECT_EQ(V::DirList(dir_.c_str()), "");
  EXPECT_TRUE(V::DirectoryExists(dir_.c_str()));
  EXPECT_FALSE(V::DirectoryExists(path("sub").c_str()));
}

TEST_F(VUtilityFiles, RemoveDirDoesNotFollowLinks) {
  TempFolder outside("/tmp", "oxa-vutil-out-");
  ASSERT_TRUE(outside.Ok());
  const std::string keep = outside.Path("keep.txt");
  V::LogFile("x", keep.c_str());
  // The link points to a directory outside the one being emptied. Removal must drop the link
  // itself; descending through it would delete keep.txt.
  ASSERT_EQ(symlink(outside.Dir().c_str(), path("link").c_str()), 0);
  EXPECT_TRUE(V::RemoveDir(dir_.c_str(), false));
  EXPECT_TRUE(V::FileExists(keep.c_str()));
}

TEST_F(VUtilityFiles, CurrentDir) {
  const std::string before = V::GetCurrentDir();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(V::SetCurrentDir(dir_.c_str()));
  char real[4096];
  // The system reports the working directory with symbolic links resolved, so the expected value
  // is resolved too, in case /tmp is a link.
  ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
  EXPECT_EQ(V::GetCurrentDir(), real);
  // The working directory belongs to the whole process, so it is put back for the tests that run
  // later.
  EXPECT_TRUE(V::SetCurrentDir(before.c_str()));
  EXPECT_FALSE(V::SetCurrentDir(path("nope").c_str()));
}

}  // namespace
