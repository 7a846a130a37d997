// The link's string toolkit: trimming, search, splitting, numbers, UTF-8 and
// the byte cipher.
#include <gtest/gtest.h>

#include "net/obrCipherKey.h"
#include "net/obrString.h"
#include "base/VTime.h"
#include "net/obrTime.h"

using namespace obrin;

// Calls the string, cipher and time helpers directly and compares their results with literal
// values, so no session or server is needed. Where a function has many edge cases, a table pairs
// inputs with expected results and SCOPED_TRACE names the row that failed. The cipher and wall
// clock tests change settings shared by the whole process and put them back before they end, so
// that other tests start from the defaults.
TEST(obrStringShrink, Table) {
  struct Case {
    const char* in;
    bool fromStart;
    const char* out;
  } cases[] = {
      {"  a b ", true, "a b "}, {"a  ", false, "a"}, {"   ", true, "   "},  {"   ", false, "   "},
      {"", true, ""},           {"xa", true, "a"},   {"abc", false, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.in + "]");
    // The first argument is a set of characters, not a prefix: "xa" loses its x with no blank
    // before it. A string made up wholly of such characters comes back unchanged, not empty.
    EXPECT_EQ(obrString(c.in).GetShrink(" x", c.fromStart), c.out);
  }
}

TEST(obrStringSplit, Table) {
  struct Case {
    const char* in;
    std::vector<std::string> pieces;
  } cases[] = {
      {"1|on", {"1", "on"}}, {"on", {"on"}}, {"a||b", {"a", "", "b"}}, {"a|", {"a", ""}}, {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    obrArray<obrString> out;
    obrString(c.in).GetSplit(&out, "|");
    // Two separators give three pieces, so "a||b" keeps its empty middle. A wrong count must stop
    // the test here, because the loop below uses one index for both arrays.
    ASSERT_EQ(out.size(), c.pieces.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], c.pieces[i]);
  }
  obrString("a|b").GetSplit(nullptr, "|");  // a null array does nothing
}

TEST(obrStringSearch, ForwardReverseAndNoCase) {
  EXPECT_EQ(obrString("abc").Find("B", 0, true, false), 1);
  EXPECT_EQ(obrString("abc").Find("B", 0, false, false), -1);
  EXPECT_EQ(obrString("abab").Find("ab", 1), 2);
  EXPECT_EQ(obrString("abab").Find("ab", 0, false, true), 2);  // last match at or before the end
  EXPECT_EQ(obrString("abab").Find("ab", 2, false, true), 2);  // at or before length - 2
  // A reverse search takes its start as a distance from the end: 4 - 3 = 1 is the last position
  // allowed, so the match at 2 is passed over and the one at 0 is found.
  EXPECT_EQ(obrString("abab").Find("ab", 3, false, true), 0);
  EXPECT_EQ(obrString("ab").Find("ab", 5, false, true), -1);

  obrString s = "aXa";
  s.FindAndReplaceAll("a", "aa");  // the inserted text is never searched again
  EXPECT_EQ(s, "aaXaa");
  obrString t = "AbAb";
  t.FindAndReplaceAll("ab", "ab!", true);
  EXPECT_EQ(t, "ab!ab!");
  obrString u = "abc";
  u.FindAndReplaceAll("", "z");
  EXPECT_EQ(u, "abc");
  EXPECT_EQ(u.FindAndReplace("b", "BB"), 1);
  EXPECT_EQ(u, "aBBc");
}

TEST(obrStringNumbers, Table) {
  EXPECT_EQ(obrString::FromDouble(10.4, 0), "10");
  EXPECT_EQ(obrString::FromDouble(2.5, 3), "2.5");
  EXPECT_EQ(obrString::FromDouble(2.0, 3), "2");
  // -0.125 is exact in binary, so this is a true tie between -0.12 and -0.13, and it goes to the
  // even digit.
  EXPECT_EQ(obrString::FromDouble(-0.125, 2), "-0.12");
  EXPECT_EQ(obrString::FromFloat(1.5f, 2), "1.5");
  EXPECT_EQ(obrString::FromULong(4294967295ul), "4294967295");
  EXPECT_EQ(obrString::FromInt(-7), "-7");
  // Parsing stops at the first character that is no digit of the base and reports no error, so a
  // caller can't tell empty text from "0".
  EXPECT_EQ(obrString::AsULong("16548x", 10), 16548ul);
  EXPECT_EQ(obrString::AsULong("", 10), 0ul);
  EXPECT_EQ(obrString::AsInt("  ff", 16), 255);
  EXPECT_DOUBLE_EQ(obrString::AsDouble("2.5kg"), 2.5);
  EXPECT_EQ(obrString().SetFormat(4, "%s", "abcdef"), "abc");  // cut at bufferSize - 1
}

TEST(obrStringUtf8, RoundTripAndInvalidInputIsReplaced) {
  // The literal is split because a hex escape takes every hex digit that follows: with the b
  // joined on, \xAC would read as \xACb.
  EXPECT_EQ(obrString::FromUTF8("a\xE2\x82\xAC"
                                "b"),
            std::wstring(L"a\u20ACb"));
  EXPECT_EQ(obrString::FromUTF8(nullptr), std::wstring());
  struct Case {
    const char* name;
    std::string in;
    // Each rejected byte gives one U+FFFD, not each sequence: the three bytes of the surrogate
    // give three. The overlong C0 AF must not decode to the slash it spells.
    std::wstring out;
  } cases[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"},
      {"truncated sequence at end", "a\xE2\x82", L"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead byte", "\xFF", L"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(obrString::FromUTF8(c.in.data(), c.in.size()), c.out);
  }
  EXPECT_EQ(obrString::AsUTF8(L"a\u20AC\U0001F600"), "a\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The casts build values that no universal character name may spell, and they need a 32-bit
  // wchar_t. Each becomes EF BF BD, the UTF-8 form of U+FFFD.
  const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  EXPECT_EQ(obrString::AsUTF8(bad), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(obrString::AsUTF8(nullptr), "");
}

TEST(obrStringWide, AsWideFillsAndTerminates) {
  wchar_t out[4] = {9, 9, 9, 9};
  obrString::AsWide("abcdef", out, 4);
  EXPECT_EQ(std::wstring(out), L"abc");
  // out[0] still holds the a of the call before, so a 0 here shows that the terminator is written
  // even for empty text.
  obrString::AsWide("", out, 4);
  EXPECT_EQ(out[0], 0);
  obrString::AsWide("abc", nullptr, 4);  // logged, nothing written
}

TEST(obrCipher, DefaultKeyInvolutionAndZeroKey) {
  EXPECT_STREQ(obrCipherKey::kDefault, "{5D1E0C7A-93F4-4c62-A0B8-2E7F61C49D35}");
  EXPECT_EQ(obrCipherKey::Get(), obrCipherKey::kDefault);
  // The length is given because the text holds a 0 byte: 12 + 1 + 4 = 17. Read as a plain C string
  // it would end after "secret".
  const obrString plain("alice|secret\0tail", 17);

  EXPECT_EQ(plain.GetCrypt(""), plain.GetCrypt(obrCipherKey::kDefault));
  EXPECT_NE(plain.GetCrypt(""), plain);
  EXPECT_EQ(plain.GetCrypt("k1").GetCrypt("k1"), plain);
  EXPECT_EQ(plain.GetCrypt("k1").GetDeCrypt("k1"), plain);
  EXPECT_EQ(plain.GetCrypt("abab"), plain);  // bytes that exclusive-or to 0

  // The default key folds to one byte; every byte, 0 bytes included, is flipped by it.
  unsigned char f = 0;
  for (char c : std::string(obrCipherKey::kDefault)) f ^= static_cast<unsigned char>(c);
  unsigned char buf[3] = {0x00, 0x41, 0xFF};
  obrString::DataCrypt(buf, 3, "");
  EXPECT_EQ(buf[0], f);
  EXPECT_EQ(buf[1], 0x41 ^ f);
  EXPECT_EQ(buf[2], 0xFF ^ f);
  obrString::DataDeCrypt(nullptr, 3, "");  // logged, nothing touched

  // The setting changes what an empty key means; empty restores the default.
  obrCipherKey::Set("other");
  EXPECT_EQ(plain.GetCrypt(""), plain.GetCrypt("other"));
  obrCipherKey::Set("");
  EXPECT_EQ(obrCipherKey::Get(), obrCipherKey::kDefault);
}

TEST(obrTimeHelpers, FormatSecondsAndCustomTime) {
  uint32_t h = 0;
  uint8_t m = 0, s = 0;
  obrTime::FormatSeconds(3725, &h, &m, &s);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(s, 5);
  obrTime::FormatSeconds(59, nullptr, nullptr, &s);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(obrTime::GetDateTime().size(), 25u);
  EXPECT_EQ(obrTime::GetCustomTime(1800, 1, 1, 0, 0, 0), obrTime::GetCustomTime(1900, 1, 1, 0, 0, 0));
}

// The date the link shows or sends follows the wall clock through a step of
// the system clock; its interval reading does not.
TEST(obrTimeHelpers, DatesFollowAWallClockStepIntervalsDoNot) {
  const long kStep = 2 * 24 * 3600;  // two days: the date moves even across a daylight-saving change
  const long date0 = obrTime::GetCurrentTime();
  const uint32_t ms0 = obrTime::GetTime();
  int day0 = -1, day1 = -1;
  obrTime::GetDateTime(nullptr, &day0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The offset is in microseconds: two days are 172,800,000,000, so the value is widened before
  // the multiplication, which would overflow a 32-bit long.
  VTime::SetWallClockOffsetForTesting(int64_t{kStep} * 1000000);
  const long date1 = obrTime::GetCurrentTime();
  const uint32_t ms1 = obrTime::GetTime();
  obrTime::GetDateTime(nullptr, &day1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  VTime::SetWallClockOffsetForTesting(0);
  EXPECT_NEAR(static_cast<double>(date1 - date0), static_cast<double>(kStep), 2.0);
  EXPECT_NE(day1, day0) << "the local date did not move on";
  // An interval clock that followed the step would show about 172,800,000 ms here.
  EXPECT_LT(VTime::Since(ms0, ms1), 2000u);
}
