// The text field's caret in right-to-left and mixed lines: drawn where the
// character it follows stands on screen, and moved by Left/Right in the
// direction the arrow points. Read back as pixels from a field typed into
// through the event manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetScene.h"
#include "elements/HXEdit.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"

namespace {

using widgettest::WidgetScene;

constexpr int kLeftKey = 123, kRightKey = 124;

class EditCaret : public WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    if (HasFatalFailure()) return;
    HXEdit::SetBlinkMsForTesting(3600 * 1000);  // the caret stays on
  }
  void TearDown() override {
    HXEdit::SetBlinkMsForTesting(0);
    WidgetScene::TearDown();
  }
  // A wide field with the focus (a click on it).
  HXEdit* Field() {
    GLWindow* h = Holder();
    HXEdit* e = new HXEdit(260, 40, 20, 60, (std::string(vglobe::gdata) + HXDEF::hxfont).c_str(), 24, h);
    Frame();
    const BiInt c = Centre(e);
    Click(c.x, c.y);
    Frame();
    return e;
  }
  void Type(const std::wstring& s) {
    for (wchar_t c : s) Key(c == L' ' ? 49 : 0, c);
    Frame();
  }
  void Press(unsigned long code, int times = 1) {
    for (int i = 0; i < times; ++i) Key(code);
    Frame();
  }

  // What one frame shows of the field: the caret's column and the text's ink.
  struct Look {
    int caret = -1;        // a column of the caret's (cyan) line; -1: none
    std::vector<int> ink;  // columns with the text's (light) pixels, left to right
    int InkLeft() const { return ink.empty() ? -1 : ink.front(); }
    int InkRight() const { return ink.empty() ? -1 : ink.back(); }
    // The widest run of columns without ink inside the text: its first and last.
    std::pair<int, int> WidestGap() const {
      std::pair<int, int> g{-1, -1};
      for (size_t i = 1; i < ink.size(); ++i)
        if (ink[i] - ink[i - 1] - 1 > g.second - g.first + 1) g = {ink[i - 1] + 1, ink[i] - 1};
      return g;
    }
  };
  Look See(HXEdit* e) {
    const FrameImage f = Read();
    const GLRect r = e->GetScreenRect();
    Look l;
    std::vector<int> caret;
    // A caret at the text's left end is drawn just left of the box.
    for (int x = r.left - 2; x < r.right + 2; ++x) {
      bool ink = false, cyan = false;
      for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* p = f.At(x, y);
        if (!p) continue;
        if (p[0] < 60 && p[1] > 200 && p[2] > 200)
          cyan = true;
        else if (p[0] > 120 && p[1] > 120 && p[2] > 120)
          ink = true;
      }
      if (cyan) caret.push_back(x);
      if (ink) l.ink.push_back(x);
    }
    if (!caret.empty()) l.caret = caret[caret.size() / 2];
    return l;
  }
};

// "שלום": the line reads from the right, so typing ends at its left end.
const std::wstring kShalom = L"\u05E9\u05DC\u05D5\u05DD";

TEST_F(EditCaret, InAHebrewFieldTheCaretFollowsTheLineAndTheArrows) {
  HXEdit* e = Field();
  Type(kShalom);
  Look l = See(e);
  ASSERT_FALSE(l.ink.empty());
  ASSERT_GE(l.caret, 0) << "no caret drawn";
  EXPECT_LE(l.caret, l.InkLeft() + 1) << "after the last letter typed: the line's left end";

  // Right moves towards the line's start, one letter at a time: inside the word...
  Press(kRightKey);
  l = See(e);
  EXPECT_GT(l.caret, l.InkLeft() + 1);
  EXPECT_LT(l.caret, l.InkRight() - 1);
  // ...and what is typed there goes in before the last letter (ם).
  Type(L"\u05D0");
  EXPECT_EQ(e->GetText(), L"\u05E9\u05DC\u05D5\u05D0\u05DD");
  l = See(e);
  const int afterTyping = l.caret;
  // Left goes back the way it came, to the line's left end, and stops there.
  Press(kLeftKey);
  l = See(e);
  EXPECT_LT(l.caret, afterTyping);
  EXPECT_LE(l.caret, l.InkLeft() + 1);
  Press(kLeftKey);
  EXPECT_EQ(See(e).caret, l.caret);
  // Right from there, five letters on, reaches the line's right end, the start.
  Press(kRightKey, 5);
  l = See(e);
  EXPECT_GE(l.caret, l.InkRight() - 1);
  Type(L"\u05D1");
  EXPECT_EQ(e->GetText(), L"\u05D1\u05E9\u05DC\u05D5\u05D0\u05DD");
}

TEST_F(EditCaret, InAHebrewLineWithDigitsTheCaretStandsAfterTheLastDigit) {
  HXEdit* e = Field();
  // "שלום 123" shows as "123 םולש": the digits left of the word, the space between.
  Type(kShalom + L" 123");
  Look l = See(e);
  ASSERT_GE(l.caret, 0) << "no caret drawn";
  const std::pair<int, int> space = l.WidestGap();
  ASSERT_GE(space.first, 0);
  EXPECT_GE(l.caret, space.first - 1) << "right of the 3, not at the line's end";
  EXPECT_LE(l.caret, space.second + 1) << "left of the Hebrew word";
  // Left walks through the digits to their left.
  Press(kLeftKey, 3);
  l = See(e);
  EXPECT_LT(l.caret, space.first - 1);
  EXPECT_GT(l.caret, l.InkLeft());
}

TEST_F(EditCaret, InALatinFieldNothingChanges) {
  HXEdit* e = Field();
  Type(L"abc");
  const Look end = See(e);
  ASSERT_GE(end.caret, 0);
  EXPECT_GE(end.caret, end.InkRight() - 1);
  Press(kLeftKey, 3);
  const Look start = See(e);
  ASSERT_GE(start.caret, 0);
  EXPECT_LE(start.caret, start.InkLeft() + 1);
  Press(kRightKey);
  Type(L"x");
  EXPECT_EQ(e->GetText(), L"axbc");
}

}  // namespace
