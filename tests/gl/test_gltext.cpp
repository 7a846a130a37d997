// Text: font loading and sharing, atlas layout, measuring, the string mesh cache,
// the euro sign, and broken fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "gl/GLDrawState.h"
#include "gl/GLInclude.h"
#include "gl/GLText.h"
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

TEST_F(TextTest, AtlasFontLayout) {
  GLText text;
  ASSERT_TRUE(text.Load(FontPath(), 32));
  VFont* f = text.GetFont();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->textureCount, 1u);
  EXPECT_EQ(f->atlasSide, 512u);
  EXPECT_EQ(f->cell, 32u);
  GLint side = 0;
  gls::BindTexture(f->textures[0]);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
  EXPECT_EQ(side, 512);
  // Glyph 65 ('A') sits in row 4, column 1 of 16 per row.
  const float* v = f->meshes[65]->GetVertex().data;
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v[0], 32.0f / 512.0f);
  EXPECT_FLOAT_EQ(v[1], 4 * 32.0f / 512.0f);
  EXPECT_EQ(f->meshes[65]->GetTexture(), f->textures[0]);
  EXPECT_GT(f->bitmapSize[65].x, 0);
}

TEST_F(TextTest, LargeFontsGetATextureEachAtNinetySixDpi) {
  GLText text64, text65;
  ASSERT_TRUE(text64.Load(FontPath(), 64));
  ASSERT_TRUE(text65.Load(FontPath(), 65));
  EXPECT_EQ(text64.GetFont()->textureCount, 1u);
  EXPECT_EQ(text65.GetFont()->textureCount, 256u);
  // 96 dpi: a 65-pixel font is drawn a third larger than at 72 dpi.
  const int a64 = text64.GetFont()->advance['M'];
  const int a65 = text65.GetFont()->advance['M'];
  EXPECT_NEAR(double(a65) / a64, 65.0 / 64.0 * 96.0 / 72.0, 0.05);
  // Both kinds draw, and the same text lands on the same spot.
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
  const unsigned atlas = a.GetFont()->textures[0];
  // Loading another font releases the old reference; the font stays for b.
  ASSERT_TRUE(a.Load(FontPath(true), 20));
  EXPECT_EQ(b.GetFont()->refCount, 1);
  EXPECT_TRUE(glIsTexture(atlas));
  // The last release frees the atlas.
  ASSERT_TRUE(b.Load(FontPath(true), 20));
  EXPECT_FALSE(glIsTexture(atlas));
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
  VFont* f = text.GetFont();
  EXPECT_EQ(text.GetStringSize("ab"), f->advance['a'] + f->advance['b']);
  EXPECT_EQ(text.GetStringSize(L"ab"), text.GetStringSize("ab"));
  EXPECT_EQ(text.GetStringSize(""), 0);
  EXPECT_EQ(text.GetStringSize(static_cast<const char*>(nullptr)), 0);
  // Two pixels of tracking per character.
  text.SetTracking(2.0f);
  EXPECT_EQ(text.GetStringSize("ab"), f->advance['a'] + f->advance['b'] + 4);
  EXPECT_NEAR(text.GetStringSizef("ab"), f->spacing['a'].x + f->spacing['b'].x + 2 * text.GetTrackingf(), 1e-6);
  // The euro sign is the font's code 128; other characters above 255 have no
  // glyph and take no room.
  const wchar_t euro128[] = {L'a', 0x80, L'b', 0};
  EXPECT_EQ(text.GetStringSize(L"a\u20ACb"), text.GetStringSize(euro128));
  EXPECT_EQ(text.GetStringSize(L"a\u2603b"), text.GetStringSize(L"ab"));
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
  text.Draw(L"ab");  // same characters, other kind of string
  text.Draw(L"ab");
  text.Draw(L"cd");
  EXPECT_EQ(text.GetMeshBuilds(), 5u);
  // A new font discards the cache.
  ASSERT_TRUE(text.Load(FontPath(true), 16));
  text.Draw(L"cd");
  EXPECT_EQ(text.GetMeshBuilds(), 6u);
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
  // The glyph really is the euro sign, not the empty C1 control.
  EXPECT_GT(text.GetFont()->bitmapSize[128].x, 10);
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
