// Text beyond Latin: fallback fonts, the missing-glyph box, shaping (marks,
// Arabic joining), right-to-left order, the atlas's bound and eviction, and
// cutting a text with an ellipsis.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl/FontFace.h"
#include "gl/GLText.h"
#include "gl/GlyphAtlas.h"
#include "gl/TextShaper.h"
#include "gl/VFont.h"
#include "support/GLScene.h"

namespace {

std::string FontPath(bool bold = false) {
  return std::string(OXA_RESOURCES_DIR) + (bold ? "HelveticaBold.ttf" : "Helvetica.ttf");
}

class ScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
    ASSERT_TRUE(text_.Load(FontPath(), 24));
    text_.SetColor(255, 255, 255, 255);
  }
  void TearDown() override {
    text_.Load("", 0);
    GLText::gFontMng.ReleaseAll();
  }
  // Lit columns of a drawn text: (leftmost, rightmost, lit pixels).
  struct Ink {
    int left, right;
    size_t pixels;
  };
  Ink Draw(const std::wstring& s) {
    scene_->Frame();
    text_.Draw(s);
    const FrameImage f = scene_->Read();
    Ink ink{f.width, -1, 0};
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.At(x, y)[0] > 40 || f.At(x, y)[1] > 40 || f.At(x, y)[2] > 40) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          ++ink.pixels;
        }
    return ink;
  }
  std::vector<ShapedGlyph> Shape(const std::u32string& s) {
    std::vector<ShapedGlyph> out;
    ShapeLine(*text_.GetFont(), reinterpret_cast<const uint32_t*>(s.data()), s.size(), out);
    return out;
  }
  GLScene* scene_ = nullptr;
  GLText text_;
};

// Every script of the homes we know draws ink and takes room; those outside
// the skin's font come from an installed font opened for them.
TEST_F(ScriptsTest, EveryScriptDrawsFromTheSkinFontOrAFallback) {
  struct Case {
    const wchar_t* text;
    bool skinFont;
  };
  const Case cases[] = {
      {L"\u0141azienka", true},                   // Polish
      {L"Kuchyn\u011B", true},                    // Czech
      {L"\u00C7al\u0131\u015Fma", true},          // Turkish
      {L"\u039D\u03CD\u03C7\u03C4\u03B1", true},  // Greek
      {L"\u041D\u043E\u0447\u044C", true},        // Russian
      {L"\u201E", true},                          // low quotation mark
      {L"\u591C", false},                         // Chinese
      {L"\u05E1\u05DC\u05D5\u05DF", true},        // Hebrew
      {L"\u0633\u0644\u0627\u0645", false},       // Arabic
      {L"\U0001F4A1", false},                     // emoji
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    VFont* f = text_.GetFont();
    for (const wchar_t* p = c.text; *p; ++p) {
      EXPECT_TRUE(f->Draws(uint32_t(*p)));
      EXPECT_EQ(f->FaceFor(uint32_t(*p)) == f->Primary(), c.skinFont) << std::hex << unsigned(*p);
    }
    EXPECT_GT(text_.GetStringSize(c.text), 4);
    EXPECT_GT(Draw(c.text).pixels, 15u) << "no ink";
  }
  EXPECT_GE(text_.GetFont()->FallbackCount(), 3u);
}

// A character no installed font has is the skin font's missing-glyph box:
// it takes room and leaves ink, the same for any such character.
TEST_F(ScriptsTest, ACharacterNoFontHasDrawsTheBox) {
  const wchar_t* none[] = {L"\u0378", L"\u05FF"};
  for (const wchar_t* s : none) {
    EXPECT_FALSE(text_.GetFont()->Draws(uint32_t(s[0])));
    EXPECT_EQ(text_.GetStringSize(s), text_.GetStringSize(none[0]));
    EXPECT_GT(text_.GetStringSize(s), 5);
    EXPECT_GT(Draw(s).pixels, 10u);
  }
}

TEST_F(ScriptsTest, CombiningMarksStackOnTheirLetter) {
  // e + combining acute: one letter's room, more ink than the e alone.
  EXPECT_EQ(text_.GetStringSize(L"e\u0301"), text_.GetStringSize(L"e"));
  const Ink e = Draw(L"e"), acute = Draw(L"e\u0301");
  EXPECT_GT(acute.pixels, e.pixels + 5);
  EXPECT_LE(acute.right - acute.left, e.right - e.left + 3) << "the mark stands beside the letter";
  // A Hebrew point stays on its letter too.
  EXPECT_EQ(text_.GetStringSize(L"\u05D1\u05BC"), text_.GetStringSize(L"\u05D1"));
}

TEST_F(ScriptsTest, ArabicLettersJoin) {
  // The same letter takes another form inside a word than alone.
  const auto alone = Shape(U"\u0628");
  const auto word = Shape(U"\u0628\u0628\u0628");
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(word.size(), 3u);
  EXPECT_NE(word[1].index, alone[0].index) << "medial form";
  EXPECT_NE(word[0].index, word[1].index) << "final and medial forms";
}

TEST_F(ScriptsTest, RightToLeftTextReadsInItsOwnOrder) {
  FontFace* hebrew = text_.GetFont()->FaceFor(0x05D0);
  const unsigned alef = hebrew->GlyphIndex(0x05D0), bet = hebrew->GlyphIndex(0x05D1),
                 gimel = hebrew->GlyphIndex(0x05D2);
  // Hebrew alone: the first letter is drawn rightmost.
  const auto rtl = Shape(U"\u05D0\u05D1\u05D2");
  ASSERT_EQ(rtl.size(), 3u);
  EXPECT_EQ(rtl[0].index, gimel);
  EXPECT_EQ(rtl[2].index, alef);
  // Mixed: a Latin word, then the Hebrew one read right to left after it;
  // in a Hebrew line the Latin word stands left of the Hebrew.
  const auto mixed = Shape(U"ab \u05D0\u05D1");
  ASSERT_EQ(mixed.size(), 5u);
  EXPECT_EQ(mixed[0].face, text_.GetFont()->Primary());
  EXPECT_EQ(mixed[3].index, bet);
  EXPECT_EQ(mixed[4].index, alef);
  const auto hebrewFirst = Shape(U"\u05D0\u05D1 ab");
  ASSERT_EQ(hebrewFirst.size(), 5u);
  EXPECT_EQ(hebrewFirst[0].face, text_.GetFont()->Primary()) << "the Latin word is at the left";
  EXPECT_EQ(hebrewFirst[4].index, alef) << "the first Hebrew letter is rightmost";
  // Drawn, the two lines put their Hebrew at opposite sides.
  const Ink latinFirst = Draw(L"ab \u05D0\u05D1\u05D2"), hebrewLeft = Draw(L"\u05D0\u05D1\u05D2 ab");
  EXPECT_NEAR(latinFirst.right - latinFirst.left, hebrewLeft.right - hebrewLeft.left, 3);
}

// Colour emoji keep their colours whatever the text's colour.
TEST_F(ScriptsTest, EmojiKeepTheirColours) {
  text_.SetColor(255, 255, 255, 255);
  scene_->Frame();
  text_.Draw(L"\U0001F534");  // red circle
  const FrameImage f = scene_->Read();
  size_t red = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) red += f.At(x, y)[0] > 150 && f.At(x, y)[1] < 100 && f.At(x, y)[2] < 100;
  if (!text_.GetFont()->FaceFor(0x1F534)->IsColor()) GTEST_SKIP() << "no colour emoji font installed";
  EXPECT_GT(red, 30u);
}

// Many large glyphs fill the atlas past its bound: the least recently used
// pages go, the bound holds, and a text drawn before is drawn the same after.
TEST_F(ScriptsTest, TheAtlasStaysWithinItsBoundAndRedrawsEvictedGlyphs) {
  GlyphAtlas& atlas = GlyphAtlas::Get();
  GLText big;
  ASSERT_TRUE(big.Load(FontPath(), 60));
  big.SetColor(255, 255, 255, 255);
  scene_->Frame();
  text_.Draw(L"\u0141\u00F3d\u017A \u591C");
  const FrameImage before = scene_->Read();
  const uint64_t evictions = atlas.Evictions();
  for (uint32_t c = 0x4E00; c < 0x4E00 + 1400; c += 2) {
    const wchar_t s[] = {wchar_t(c), wchar_t(c + 1), 0};
    big.Draw(s);
    ASSERT_LE(atlas.Bytes(), GlyphAtlas::kMaxBytes);
  }
  EXPECT_GT(atlas.Evictions(), evictions) << "the bound was never reached";
  scene_->Frame();
  text_.Draw(L"\u0141\u00F3d\u017A \u591C");
  EXPECT_EQ(scene_->Read().rgba, before.rgba);
}

TEST_F(ScriptsTest, ALongTextEndsInAnEllipsis) {
  const std::wstring longText = L"Temperatura w \u0142azience na pi\u0119trze";
  const int full = text_.GetStringSize(longText.c_str());
  struct Case {
    int width;
    bool cut;
  };
  for (const Case c :
       {Case{full, false}, Case{full + 10, false}, Case{full - 1, true}, Case{full / 2, true}, Case{0, false}}) {
    SCOPED_TRACE(c.width);
    const std::wstring fit = text_.Fit(longText, c.width);
    if (!c.cut) {
      EXPECT_EQ(fit, longText);
      continue;
    }
    ASSERT_FALSE(fit.empty());
    EXPECT_EQ(fit.back(), L'\u2026');
    EXPECT_LE(text_.GetStringSize(fit.c_str()), c.width);
    EXPECT_EQ(longText.compare(0, fit.size() - 1, fit, 0, fit.size() - 1), 0) << "not the text's beginning";
    EXPECT_NE(fit[fit.size() - 2], L' ') << "a space before the ellipsis";
  }
  // Narrower than the ellipsis itself: only the ellipsis.
  EXPECT_EQ(text_.Fit(longText, 2), L"\u2026");
  // Never between a letter and its mark.
  const std::wstring marked = L"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301";
  for (int w = 5; w < text_.GetStringSize(marked.c_str()); ++w) {
    const std::wstring fit = text_.Fit(marked, w);
    ASSERT_GE(fit.size(), 1u);
    if (fit.size() >= 2) {
      EXPECT_EQ(fit[fit.size() - 2], L'\u0301') << w;
    }
  }
  // A drawn text with a maximum width shows the cut text.
  text_.SetMaxWidth(full / 2);
  const Ink cut = Draw(longText);
  text_.SetMaxWidth(0);
  EXPECT_LE(cut.right - cut.left, full / 2 + 2);
}

}  // namespace
