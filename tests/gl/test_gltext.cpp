// Text: font loading and sharing, atlas layout, measuring, the string mesh cache,
// the euro sign, and broken fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "gl/GLDrawState.h"
#include "gl/GLInclude.h"
#include "gl/GLText.h"
#include "gl/GlyphAtlas.h"
#include "support/GLScene.h"

namespace {

std::string FontPath(bool bold = false) {
  return std::string(OXA_RESOURCES_DIR) + (bold ? "HelveticaBold.ttf" : "Helvetica.ttf");
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { GLText::gFontMng.ReleaseAll(); }
  // Number of lit pixels in the frame.
  static size_t Lit(const FrameImage& f) {
    size_t n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) n += f.At(x, y)[0] > 40;
    return n;
  }
  GLScene* scene_ = nullptr;
};

TEST_F(TextTest, GlyphsAreRasterisedIntoTheSharedAtlasWhenFirstDrawn) {
  GlyphAtlas& atlas = GlyphAtlas::Get();
  atlas.ReleaseAll();
  GLText a, b;
  ASSERT_TRUE(a.Load(FontPath(), 32));
  ASSERT_TRUE(b.Load(FontPath(true), 20));
  EXPECT_EQ(atlas.PageCount(), 0u) << "loading a font rasterised glyphs";
  EXPECT_GT(a.GetStringSize("Hello"), 0) << "measuring needs no picture";
  EXPECT_EQ(atlas.PageCount(), 0u);
  scene_->Frame();
  a.Draw("Hello");
  b.Draw("World");
  // Both fonts' glyphs share one grey page.
  EXPECT_EQ(atlas.PageCount(), 1u);
  EXPECT_EQ(atlas.Bytes(), size_t(GlyphAtlas::kPageSide) * GlyphAtlas::kPageSide * 2);
  EXPECT_EQ(a.GetTexture()->GetTexture(), b.GetTexture()->GetTexture());
  GLint side = 0;
  gls::BindTexture(a.GetTexture()->GetTexture());
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
  EXPECT_EQ(side, int(GlyphAtlas::kPageSide));
  // A Latin text opens no other font.
  EXPECT_EQ(a.GetFont()->FallbackCount(), 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextTest, LargeFontsAreSetAtNinetySixDpi) {
  GLText text64, text65;
  ASSERT_TRUE(text64.Load(FontPath(), 64));
  ASSERT_TRUE(text65.Load(FontPath(), 65));
  // 96 dpi: a 65-pixel font is drawn a third larger than at 72 dpi.
  const int a64 = text64.GetStringSize("M");
  const int a65 = text65.GetStringSize("M");
  EXPECT_NEAR(double(a65) / a64, 65.0 / 64.0 * 96.0 / 72.0, 0.05);
  // Both draw, and the same text lands on the same spot.
  auto lit = [&](GLText& t) {
    scene_->Frame();
    t.Draw("H");
    const FrameImage f = scene_->Read();
    int left = f.width, right = -1;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.At(x, y)[0] > 40) left = std::min(left, x), right = std::max(right, x);
    return std::make_pair(left, right);
  };
  const auto small = lit(text64), large = lit(text65);
  ASSERT_GE(small.second, 0);
  ASSERT_GE(large.second, 0);
  // Centred on the origin (the middle column of the stage).
  EXPECT_NEAR((small.first + small.second) / 2.0, GLScene::kWidth / 2.0, 2.0);
  EXPECT_NEAR((large.first + large.second) / 2.0, GLScene::kWidth / 2.0, 2.0);
  EXPECT_GT(large.second - large.first, small.second - small.first);
}

TEST_F(TextTest, FontsAreSharedPerFileSizeAndFace) {
  GLText a, b, c;
  ASSERT_TRUE(a.Load(FontPath(), 20));
  ASSERT_TRUE(b.Load(FontPath(), 20));
  ASSERT_TRUE(c.Load(FontPath(), 21));
  EXPECT_EQ(a.GetFont(), b.GetFont());
  EXPECT_NE(a.GetFont(), c.GetFont());
  EXPECT_EQ(a.GetFont()->refCount, 2);
  EXPECT_EQ(GLText::gFontMng.FontCount(), 2u);
  // Loading another font releases the old reference; the font stays for b.
  ASSERT_TRUE(a.Load(FontPath(true), 20));
  EXPECT_EQ(b.GetFont()->refCount, 1);
  // The last release frees the font.
  ASSERT_TRUE(b.Load(FontPath(true), 20));
  EXPECT_EQ(GLText::gFontMng.GetFont(FontPath().c_str(), 20), nullptr);
}

TEST_F(TextTest, BrokenOrMissingFontsDrawNothing) {
  const std::string junk = std::string(OXA_BUILD_DIR) + "/gl_test_junk.ttf";
  {
    std::ofstream f(junk, std::ios::binary);
    f << "not a font at all";
  }
  for (const std::string& path : {junk, std::string("/nonexistent.ttf"), std::string()}) {
    SCOPED_TRACE(path);
    GLText text;
    EXPECT_FALSE(text.Load(path, 20));
    EXPECT_EQ(text.GetFont(), nullptr);
    scene_->Frame();
    text.Draw("Hello");
    EXPECT_EQ(Lit(scene_->Read()), 0u);
    EXPECT_EQ(text.GetStringSize("Hello"), 0);
  }
  GLText zero;
  EXPECT_FALSE(zero.Load(FontPath(), 0));
  EXPECT_EQ(GLText::gFontMng.FontCount(), 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextTest, MeasuringAddsAdvancesAndTracking) {
  GLText text;
  ASSERT_TRUE(text.Load(FontPath(), 24));
  const int a = text.GetStringSize("a"), b = text.GetStringSize("b");
  EXPECT_GT(a, 5);
  EXPECT_EQ(text.GetStringSize("ab"), a + b);
  EXPECT_EQ(text.GetStringSize(L"ab"), text.GetStringSize("ab"));
  EXPECT_EQ(text.GetStringSize(""), 0);
  EXPECT_EQ(text.GetStringSize(static_cast<const char*>(nullptr)), 0);
  // Two pixels of tracking per character.
  const float af = text.GetStringSizef("a"), bf = text.GetStringSizef("b");
  text.SetTracking(2.0f);
  EXPECT_EQ(text.GetStringSize("ab"), a + b + 4);
  EXPECT_NEAR(text.GetStringSizef("ab"), af + bf + 2 * text.GetTrackingf(), 1e-6);
  // The euro sign is code 128 too; characters beyond Latin-1 take room.
  const wchar_t euro128[] = {L'a', 0x80, L'b', 0};
  EXPECT_EQ(text.GetStringSize(L"a\u20ACb"), text.GetStringSize(euro128));
  EXPECT_GT(text.GetStringSize(L"a\u0141b"), text.GetStringSize(L"ab"));
}

TEST_F(TextTest, StringMeshIsRebuiltOnlyWhenTheStringChanges) {
  GLText text;
  ASSERT_TRUE(text.Load(FontPath(), 16));
  scene_->Frame();
  text.Draw("ab");
  text.Draw("ab");
  EXPECT_EQ(text.GetMeshBuilds(), 1u);
  text.Draw("cd");
  text.Draw("ab");
  EXPECT_EQ(text.GetMeshBuilds(), 3u);
  text.Draw(L"ab");  // the same characters in a wide string
  text.Draw(L"ab");
  EXPECT_EQ(text.GetMeshBuilds(), 3u);
  text.Draw(L"cd");
  EXPECT_EQ(text.GetMeshBuilds(), 4u);
  // A new font discards the cache.
  ASSERT_TRUE(text.Load(FontPath(true), 16));
  text.Draw(L"cd");
  EXPECT_EQ(text.GetMeshBuilds(), 5u);
}

TEST_F(TextTest, EuroSignLivesAtCode128) {
  GLText text;
  ASSERT_TRUE(text.Load(FontPath(), 40));
  text.SetColor(255, 255, 255, 255);
  auto drawn = [&](auto str) {
    scene_->Frame();
    text.Draw(str);
    return scene_->Read();
  };
  const FrameImage narrow = drawn("\x80");
  const wchar_t wide128[] = {0x80, 0};
  const FrameImage wide = drawn(wide128);
  const FrameImage unicode = drawn(L"\u20AC");
  EXPECT_GT(Lit(narrow), 50u);
  EXPECT_EQ(narrow.rgba, wide.rgba);
  EXPECT_EQ(unicode.rgba, wide.rgba) << "U+20AC draws the font's euro sign";
}

// Beyond Latin-1 the fonts draw the marks of the program's own texts: each
// takes room and leaves ink, the em dash wider than the en dash; the C1
// control codes whose cells hold them draw nothing.
TEST_F(TextTest, DashesEllipsisAndApostropheHaveGlyphs) {
  GLText text;
  ASSERT_TRUE(text.Load(FontPath(), 40));
  text.SetColor(255, 255, 255, 255);
  const int ab = text.GetStringSize(L"ab");
  for (const wchar_t c : {L'\u2013', L'\u2014', L'\u2019', L'\u2026'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const wchar_t s[] = {L'a', c, L'b', 0};
    EXPECT_GT(text.GetStringSize(s), ab) << "no glyph: the character takes no room";
    scene_->Frame();
    const wchar_t one[] = {c, 0};
    text.Draw(one);
    EXPECT_GT(Lit(scene_->Read()), 20u) << "no ink";
  }
  EXPECT_GT(text.GetStringSize(L"\u2014"), text.GetStringSize(L"\u2013"));
  EXPECT_GT(text.GetStringSize(L"\u2026"), text.GetStringSize(L"."));
  for (const wchar_t c : {0x85, 0x92, 0x96, 0x97}) {
    const wchar_t s[] = {L'a', c, L'b', 0};
    EXPECT_EQ(text.GetStringSize(s), ab) << "control code " << static_cast<unsigned>(c) << " drew a mark";
  }
}

}  // namespace
