// Reference-image scenes, each built through the real window manager and drawn in
// one display pass, compared with tests/golden/gl/<scene>.png.
// OXA_UPDATE_GOLDEN=1 rewrites the references.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gl/GLInclude.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "support/GoldenImage.h"
#include "support/GLScene.h"
#include "tests/gl/WindowProbe.h"

namespace {

std::string FontPath(bool bold) {
  return std::string(OXA_RESOURCES_DIR) + (bold ? "HelveticaBold.ttf" : "Helvetica.ttf");
}

class GoldenScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
  }
  void TearDown() override {
    if (scene_) scene_->Clear();
    GLText::gFontMng.ReleaseAll();
  }
  PaintWindow* Make(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, GLWindow* parent = nullptr) {
    auto* win = new PaintWindow(r, g, b);
    win->Create(w, h, parent);
    win->SetPositionLT(x, y);
    return win;
  }
  FrameImage Shot() {
    scene_->Frame(0.08f, 0.08f, 0.12f);
    return scene_->Read();
  }
  GLScene* scene_ = nullptr;
};

// A 100 x 50 picture of four coloured quarters with a white frame, so that a
// wrong extent (padding shown, or image cut) is visible.
std::string QuarterPicture() {
  FrameImage img;
  img.width = 100;
  img.height = 50;
  img.rgba.resize(100 * 50 * 4);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 100; ++x) {
      uint8_t* p = &img.rgba[(size_t(y) * 100 + x) * 4];
      const bool frame = x < 3 || y < 3 || x > 96 || y > 46;
      const int q = (x >= 50) + 2 * (y >= 25);
      static const uint8_t colours[4][3] = {{230, 60, 60}, {60, 200, 80}, {70, 110, 240}, {240, 220, 80}};
      for (int c = 0; c < 3; ++c) p[c] = frame ? 255 : colours[q][c];
      p[3] = 255;
    }
  }
  const std::string path = std::string(OXA_BUILD_DIR) + "/gl_golden_quarters.png";
  EXPECT_TRUE(SavePng(img, path, nullptr));
  return path;
}

TEST_F(GoldenScenes, TintedTexturedQuad) {
  GLTex picture;
  ASSERT_TRUE(picture.Load(QuarterPicture()));
  PaintWindow* w = Make(20, 40, 200, 240, 40, 40, 48);
  w->painter = [&picture](PaintWindow*) {
    const float u = picture.GetTexU(), v = picture.GetTexV();
    // 2:1 like the picture, in the upper half; a tinted copy in the lower half.
    const float quad[20] = {0, 0, -0.7f, -0.35f, 0, 0, v, -0.7f, 0.35f, 0, u, 0, 0.7f, -0.35f, 0, u, v, 0.7f, 0.35f, 0};
    picture.SetVertex(quad, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
    picture.SetColor(255, 255, 255, 255);
    picture.Translate(0, 0.45f, 0);
    picture.Draw();
    picture.SetColor(255, 170, 60, 255);
    picture.Translate(0, -0.45f, 0);
    picture.Draw();
  };
  scene_->Frame();
  EXPECT_TRUE(golden::MatchesGolden("gl", "tinted_textured_quad", Shot()));
}

TEST_F(GoldenScenes, TextInBothFontsThreeSizesAndAlignments) {
  struct Line {
    bool bold;
    unsigned size;
    int align;         // -1 left, 0 centre, 1 right
    const char* text;  // Latin-1, 0x80 = euro
  } lines[] = {
      {false, 12, -1, "Caf\xE9 cr\xE8me \x80 3,50"},
      {false, 18, 0,
       "\xC0 \xE9t\xE9 \xE7"
       "a \xF1 \xFC \x80"},
      {false, 28, 1, "Sal\xF3n 21\xB0"},
      {true, 12, 1,
       "K\xFC"
       "che \x80 12"},
      {true, 18, -1, "\xC5ngstr\xF6m \xD8"},
      {true, 28, 0, "\x80 99,90"},
  };
  struct Loaded {
    GLText text;
    Line line;
  };
  std::vector<std::unique_ptr<Loaded>> texts;
  PaintWindow* w = Make(10, 10, 220, 300, 24, 26, 34);
  w->SetCreateEvent(
      [](GLWindow*, GLCamera*, void* u) {
        // Fonts make textures: load them on the display pass.
        auto* all = static_cast<std::vector<std::unique_ptr<Loaded>>*>(u);
        for (auto& t : *all) ASSERT_TRUE(t->text.Load(FontPath(t->line.bold), t->line.size));
      },
      &texts);
  for (const Line& l : lines) {
    texts.push_back(std::make_unique<Loaded>());
    texts.back()->line = l;
    texts.back()->text.SetColor(l.bold ? 255 : 230, l.bold ? 200 : 230, l.bold ? 90 : 235, 255);
  }
  w->painter = [&texts](PaintWindow* self) {
    // Window units: 2 / height per pixel; text widths come in screen units.
    const float h = float(self->GetSize().y);
    const float toWin = float(GLScene::kHeight) / h;
    const float a = self->GetAspect();
    const float margin = 8.0f * 2.0f / h;
    float y = 1.0f - 30.0f * 2.0f / h;
    for (auto& t : texts) {
      const float half = t->text.GetStringSizef(t->line.text) * toWin * 0.5f;
      float x = 0.0f;
      if (t->line.align < 0) x = -a + margin + half;
      if (t->line.align > 0) x = a - margin - half;
      t->text.Translate(x, y, 0);
      t->text.Draw(t->line.text);
      y -= float(t->line.size + 18) * 2.0f / h;
    }
  };
  scene_->Frame();
  EXPECT_TRUE(golden::MatchesGolden("gl", "text_fonts_sizes_alignment", Shot()));
}

TEST_F(GoldenScenes, NestedWindowsAreClippedByTheirParent) {
  PaintWindow* parent = Make(30, 60, 140, 140, 90, 90, 100);
  // Sticks out of the parent to the right and at the top.
  PaintWindow* child = Make(80, -20, 100, 80, 60, 140, 220, parent);
  // Inside the child but reaching past the child's bottom edge.
  Make(10, 50, 40, 60, 240, 200, 60, child);
  // A sibling fully outside the parent: not drawn at all.
  Make(150, 10, 30, 30, 220, 60, 60, parent);
  scene_->Frame();
  EXPECT_TRUE(golden::MatchesGolden("gl", "nested_clipped", Shot()));
}

TEST_F(GoldenScenes, HiddenAndDisabledWindows) {
  Make(20, 20, 90, 90, 60, 140, 220);                        // plain
  PaintWindow* hidden = Make(130, 20, 90, 90, 220, 60, 60);  // must not show
  Make(10, 10, 40, 40, 240, 240, 240, hidden);               // nor its child
  hidden->SetVisible(false);
  PaintWindow* disabled = Make(20, 150, 200, 120, 80, 180, 90);  // still drawn
  Make(20, 20, 60, 40, 240, 200, 60, disabled);
  disabled->SetEnabled(false);
  scene_->Frame();
  EXPECT_TRUE(golden::MatchesGolden("gl", "hidden_and_disabled", Shot()));
}

TEST_F(GoldenScenes, OffScreenWindowTurnedAboutTheVerticalAxis) {
  GLText label;
  PaintWindow* card = Make(40, 100, 160, 120, 60, 140, 220);
  card->SetCreateEvent(
      [](GLWindow*, GLCamera*, void* u) { ASSERT_TRUE(static_cast<GLText*>(u)->Load(FontPath(true), 24)); }, &label);
  card->SetOffScreenEnabled(true);
  Make(10, 10, 60, 40, 240, 200, 60, card);  // rendered into the card's texture
  card->painter = [&label](PaintWindow*) {
    label.SetColor(255, 255, 255, 255);
    label.Translate(0, -0.4f, 0);
    label.Draw("Card \x80");
  };
  scene_->Frame();  // created and rendered into its target
  card->RotateDeg(0, 40, 0);
  EXPECT_TRUE(golden::MatchesGolden("gl", "offscreen_turned", Shot()));
  // The turn lasts one frame.
  EXPECT_TRUE(golden::MatchesGolden("gl", "offscreen_flat", Shot()));
}

}  // namespace
