// Editing a single-line field: keys, password mask, the euro code and the
// scroll window that keeps the caret visible.
#include <gtest/gtest.h>

#include "elements/HXEditText.h"

namespace {

// Every character 10 pixels wide; the field is 50 pixels (five characters).
HXEditText makeField(bool password = false) {
  HXEditText t(50, [](const std::wstring& s) { return 10.0f * static_cast<float>(s.size()); });
  t.SetPassword(password);
  return t;
}

void type(HXEditText& t, const std::wstring& s) {
  for (wchar_t c : s) {
    wchar_t buf[2] = {c, 0};
    t.OnKey(c == L' ' ? static_cast<unsigned long>(HXEditText::kSpace) : 0UL, buf);
  }
}

void key(HXEditText& t, unsigned long code, int times = 1) {
  static const wchar_t none[1] = {0};
  for (int i = 0; i < times; ++i) t.OnKey(code, none);
}

}  // namespace

TEST(ShellEditText, PasswordShowsMaskAndKeepsText) {
  HXEditText t = makeField(true);
  type(t, L"abc");
  EXPECT_EQ(t.Shown(), L"***");
  EXPECT_EQ(t.GetText(), L"abc");
  key(t, HXEditText::kLeft);
  key(t, HXEditText::kBack);  // removes "b" in the middle
  EXPECT_EQ(t.GetText(), L"ac");
  EXPECT_EQ(t.Shown(), L"**");
}

TEST(ShellEditText, EuroStoredAsFontCode) {
  HXEditText t = makeField();
  type(t, L"5\u20AC");
  EXPECT_EQ(t.Shown(), (std::wstring{L'5', wchar_t(128)}));
  EXPECT_EQ(t.GetText(), L"5\u20AC");
  t.SetText(L"\u20AC1");
  EXPECT_EQ(t.Shown()[0], wchar_t(128));
  EXPECT_EQ(t.GetText(), L"\u20AC1");
}

TEST(ShellEditText, KeyTable) {
  struct Case {
    const char* what;
    std::wstring start;
    int lefts;  // caret moves left from the end before the key
    unsigned long code;
    const wchar_t* chars;
    std::wstring text;
    size_t caret;
    bool handled;
  };
  const Case cases[] = {
      {"back at end", L"abc", 0, HXEditText::kBack, L"", L"ab", 2, true},
      {"back inside", L"abc", 1, HXEditText::kBack, L"", L"ac", 1, true},
      {"back at start", L"abc", 3, HXEditText::kBack, L"", L"abc", 0, true},
      {"canc inside", L"abc", 2, HXEditText::kCanc, L"", L"ac", 1, true},
      {"canc at end", L"abc", 0, HXEditText::kCanc, L"", L"abc", 3, true},
      {"insert inside", L"ac", 1, 11, L"b", L"abc", 2, true},
      {"space", L"a", 0, HXEditText::kSpace, L" ", L"a ", 2, true},
      {"right at end", L"ab", 0, HXEditText::kRight, L"", L"ab", 2, true},
      {"left at start", L"ab", 2, HXEditText::kLeft, L"", L"ab", 0, true},
      {"return left to window", L"ab", 0, HXEditText::kReturn, L"\r", L"ab", 2, false},
      {"tab left to window", L"ab", 0, HXEditText::kTab, L"\t", L"ab", 2, false},
      {"escape", L"ab", 0, HXEditText::kEscape, L"\x1b", L"ab", 2, false},
      {"up", L"ab", 0, HXEditText::kUp, L"", L"ab", 2, false},
      {"no character", L"ab", 0, 99, L"", L"ab", 2, false},
  };
  for (const Case& c : cases) {
    HXEditText t = makeField();
    t.SetText(c.start);
    key(t, HXEditText::kLeft, c.lefts);
    EXPECT_EQ(t.OnKey(c.code, c.chars), c.handled) << c.what;
    EXPECT_EQ(t.GetText(), c.text) << c.what;
    EXPECT_EQ(t.Caret(), c.caret) << c.what;
  }
}

TEST(ShellEditText, LongTextScrollsToKeepCaretVisible) {
  HXEditText t = makeField();
  type(t, L"abcde");  // exactly fills the field: no scroll
  EXPECT_FLOAT_EQ(t.FirstColumn(), 0);
  EXPECT_FLOAT_EQ(t.CameraX(1.0f), 0);
  type(t, L"fg");  // caret at 70 px, window [20, 70]
  EXPECT_FLOAT_EQ(t.FirstColumn(), 20);
  EXPECT_FLOAT_EQ(t.LastColumn(), 70);
  EXPECT_FLOAT_EQ(t.CameraX(1.0f), 2.0f / 50.0f * 21.0f);
  key(t, HXEditText::kLeft, 7);  // back to the start
  EXPECT_FLOAT_EQ(t.FirstColumn(), 0);
  EXPECT_FLOAT_EQ(t.CameraX(1.0f), 0);
  // The string is laid out from the left edge; the caret is measured from it.
  EXPECT_FLOAT_EQ(t.TextOffset(2.0f), 70.0f / 50.0f * 2.0f - 2.0f);
  EXPECT_FLOAT_EQ(t.CaretX(2.0f), 0);
}

TEST(ShellEditText, EmptyTextResetsScroll) {
  HXEditText t = makeField();
  type(t, L"abcdefgh");
  t.SetText(L"");
  EXPECT_EQ(t.Caret(), 0u);
  EXPECT_FLOAT_EQ(t.FirstColumn(), 0);
  EXPECT_FLOAT_EQ(t.CameraX(1.0f), 0);
}
