// Partial redraw: with a stage set, a frame repaints only the rectangle where
// its draws differ from the last frame's. Each case changes one thing the way
// the interface does (a list scrolls, a control moves in its row, a picture
// changes, windows open, close or come to the front) and the frame it gives
// must be the very frame a full repaint gives; the counters say what was
// repainted and rendered.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl/GLCamera.h"
#include "gl/GLInclude.h"
#include "gl/GLStats.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"
#include "support/GLScene.h"
#include "tests/gl/WindowProbe.h"

namespace {

// A window that draws only what its painter draws (no backdrop of its own).
class LayerWindow : public GLWindow {
 public:
  std::function<void(GLWindow*)> painter;
  void OnDraw(GLWindow*, GLCamera*, long) override {
    if (painter) painter(this);
  }
};

// A picture that can say what a playing camera's picture says of itself:
// its pixels change on their own, and it has no transparent texel.
class Picture : public GLTex {
 public:
  bool live = false;
  bool opaque = false;

 protected:
  bool liveContent() const override { return live; }
  bool opaqueContent() const override { return opaque; }
};

// A rectangle of the window's scene units (x from -aspect to +aspect, y from
// -1 to +1), in one colour.
void Fill(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  const float v[20] = {0, 0, x0, y0, 0, 0, 0, x0, y1, 0, 0, 0, x1, y0, 0, 0, 0, x1, y1, 0};
  GLObj fill;
  fill.SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
  glColor4ub(r, g, b, alpha);
  fill.Draw();
}

// The screen's rectangle (pixels from the top-left, right and bottom
// exclusive) in the damage's terms (from the bottom-left).
struct Box {
  int left, top, right, bottom;
};

class PartialRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
    GLStageGeometry g;
    g.logicalWidth = g.deviceWidth = g.windowWidth = scene_->Width();
    g.logicalHeight = g.deviceHeight = g.windowHeight = scene_->Height();
    scene_->Env().SetStage(g);
    scene_->Env().SetPartialRedraw(true);

    // A list 200 x 100 at (20, 20) with four cached rows of 200 x 50: two
    // show at a time. Row 0 has a knob that moves (a dragged control), row 1
    // a picture (a camera's).
    list_ = new PaintWindow(10, 10, 10);
    list_->Create(200, 100);
    list_->SetPositionLT(20, 20);
    picture_ = std::make_unique<Picture>();
    SetPicture(40);
    for (int i = 0; i < 4; ++i) {
      auto* row = new LayerWindow();
      row->painter = [this, i](GLWindow* w) {
        const float a = w->GetAspect();
        const std::array<uint8_t, 4>& c = colours_[size_t(i)];
        Fill(-a, -1, a, 1, c[0], c[1], c[2], c[3]);
        if (i == 0) Fill(knob_, -0.6f, knob_ + 0.4f, 0.6f, 240, 240, 240, 200);
        if (i == 1) {
          const float v[20] = {0, 0, 0, -0.8f, 0, 1, 0, 0, 0.8f, 0, 0, 1, 1.6f, -0.8f, 0, 1, 1, 1.6f, 0.8f, 0};
          picture_->SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
          picture_->Draw();
        }
      };
      row->SetCached(true);
      row->Create(200, 50, list_);
      row->SetPositionLT(0, 50 * i);
    }
    // A window beside the list that nothing changes, but for lines drawn
    // straight over it (a caret: on the edge between two pixels, one of them
    // on the edge of the window's viewport).
    auto* side = new PaintWindow(90, 60, 30);
    side->painter = [this](PaintWindow* w) {
      if (!caret_) return;
      const float a = w->GetAspect();
      const float v[8] = {0.0f, -0.5f, 0.0f, 0.5f, -a, -0.5f, -a, 0.5f};
      GLObj line;
      line.SetVertex(v, 4, GL_LINES, GL_V2F);
      glColor4ub(0, 255, 255, 255);
      line.Draw();
    };
    side->Create(60, 60);
    side->SetPositionLT(160, 200);
    // Every row rendered once.
    Frame();
    ScrollTo(100);
    Frame();
    ScrollTo(0);
    Frame();
  }
  void TearDown() override {
    if (!scene_) return;
    scene_->Clear();
    scene_->Env().SetPartialRedraw(false);
  }

  void SetPicture(uint8_t green) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = uint8_t(i / 4 % 16 * 15);
      px[i + 1] = green;
      px[i + 2] = 90;
      px[i + 3] = 255;
    }
    picture_->LoadPixels(px.data(), 16, 16, 4);
  }
  void Frame() { scene_->Frame(0.2f, 0.25f, 0.3f); }
  void ScrollTo(int pixels) {
    const float y = -2.0f * float(pixels) / 100.0f;
    list_->GetCamera()->Position(0.0f, y, GLCamera::kDistance);
    list_->GetCamera()->LookAt(0.0f, y, 0.0f);
  }
  // The frame partial redraw gives, what it did, and the frame a full repaint
  // of the same scene gives.
  struct Result {
    FrameImage partial, full;
    GLStats::Counts counts;
    GLEnv::Damage damage;
  };
  Result FrameBothWays() {
    Result r;
    const GLStats::Counts before = GLStats::Current();
    Frame();
    r.counts = GLStats::Since(before, GLStats::Current());
    r.damage = scene_->Env().LastDamage();
    r.partial = scene_->Read();
    scene_->Env().ForceFullRedraw();
    Frame();
    r.full = scene_->Read();
    return r;
  }
  // Whether the damage lies inside the box (screen pixels, top-left origin).
  bool Within(const GLEnv::Damage& d, const Box& b) const {
    const int h = scene_->Height();
    return d.Empty() || (d.x0 >= b.left && d.x1 <= b.right && d.y0 >= h - b.bottom && d.y1 <= h - b.top);
  }

  GLScene* scene_ = nullptr;
  PaintWindow* list_ = nullptr;
  std::unique_ptr<Picture> picture_;
  float knob_ = -1.0f;
  bool caret_ = true;
  std::array<std::array<uint8_t, 4>, 4> colours_{
      {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}}};
};

TEST_F(PartialRedraw, EachChangeRepaintsWhereItLiesAndGivesTheFullFrame) {
  // The list's place on the screen, its first row's and its second's.
  const Box list{20, 20, 220, 120}, row0{20, 20, 220, 70}, row1{20, 70, 220, 120};
  const Box screen{0, 0, scene_->Width(), scene_->Height()};
  PaintWindow* front = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
    Box within;           // where the repaint must stay
    uint64_t maxRenders;  // targets rendered again
    bool repaints;        // whether anything is repainted at all
  } cases[] = {
      {"nothing changes", [] {}, list, 0, false},
      {"the list scrolls a step", [&] { ScrollTo(7); }, list, 0, true},
      {"it scrolls back", [&] { ScrollTo(0); }, list, 0, true},
      {"a control moves in its row", [&] { knob_ = -0.2f; }, row0, 1, true},
      {"a new picture in a row", [&] { SetPicture(200); }, row1, 1, true},
      {"a row's colour changes",
       [&] {
         colours_[1] = {250, 120, 0, 255};
       },
       row1, 1, true},
      {"a window opens over the list",
       [&] {
         front = new PaintWindow(0, 120, 160);
         front->Create(120, 80);
         front->SetPositionLT(60, 60);
       },
       screen, 0, true},
      {"a translucent notice appears",
       [&] {
         auto* notice = new LayerWindow();
         notice->painter = [](GLWindow* w) {
           const float a = w->GetAspect();
           Fill(-a, -1, a, 1, 250, 250, 250, 120);
         };
         notice->Create(160, 60);
         notice->SetPositionLT(40, 90);
       },
       screen, 0, true},
      {"the list comes to the front", [&] { list_->BringToFront(); }, screen, 0, true},
      {"the window closes", [&] { front->Destroy(); }, screen, 0, true},
      {"a line goes", [&] { caret_ = false; }, Box{158, 198, 222, 262}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const Result r = FrameBothWays();
    ASSERT_FALSE(r.partial.Empty());
    EXPECT_EQ(r.partial.rgba, r.full.rgba) << "the partial frame differs from the full one";
    EXPECT_TRUE(Within(r.damage, c.within))
        << "repainted " << r.damage.x0 << "," << r.damage.y0 << " - " << r.damage.x1 << "," << r.damage.y1;
    EXPECT_EQ(r.counts.repaints > 0, c.repaints);
    EXPECT_LE(r.counts.targetRenders, c.maxRenders);
    if (!c.repaints) {
      EXPECT_EQ(r.counts.drawCalls, 0u) << "nothing is drawn when nothing changes";
    }
  }
}

TEST_F(PartialRedraw, AScrollStepRendersNoRowAndRepaintsOnlyTheList) {
  const GLStats::Counts before = GLStats::Current();
  ScrollTo(7);
  Frame();
  const GLStats::Counts d = GLStats::Since(before, GLStats::Current());
  EXPECT_EQ(d.targetRenders, 0u);
  EXPECT_EQ(d.repaints, 1u);
  EXPECT_LE(d.repaintedPixels, 200u * 100u) << "the list's rectangle at most";
}

// A playing picture (live, opaque) in a cached row is drawn straight onto
// the screen over the row's image: a new picture renders no image and
// repaints the picture's own rectangle with the picture alone, and every
// frame is the very frame the row's image would give.
TEST_F(PartialRedraw, APlayingPictureIsDrawnStraightOverItsRow) {
  // Row 1's picture: 40 x 40 pixels, scaled from 16 x 16 texels; scrolled
  // by 57 pixels, the list's top edge cuts it.
  const Box picture{120, 75, 160, 115}, scrolled{120, 20, 160, 58};
  picture_->live = picture_->opaque = true;
  Frame();
  // The same frame through the row's image.
  auto throughImage = [&] {
    picture_->live = false;
    scene_->Env().ForceFullRedraw();
    Frame();
    FrameImage f = scene_->Read();
    picture_->live = true;
    scene_->Env().ForceFullRedraw();
    Frame();
    return f;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool newPicture;
    Box at;  // where a new picture shows
  } cases[] = {
      {"a new picture", [&] { SetPicture(120); }, true, picture},
      {"another", [&] { SetPicture(250); }, true, picture},
      {"the list scrolls a step, the picture partly out of view", [&] { ScrollTo(57); }, false, scrolled},
      {"a new picture there", [&] { SetPicture(10); }, true, scrolled},
      {"it scrolls back", [&] { ScrollTo(0); }, false, picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const Result r = FrameBothWays();
    ASSERT_FALSE(r.partial.Empty());
    EXPECT_EQ(r.partial.rgba, r.full.rgba) << "the partial frame differs from the full one";
    EXPECT_EQ(r.partial.rgba, throughImage().rgba) << "straight, the frame differs from the row's image";
    EXPECT_EQ(r.counts.targetRenders, 0u) << "no image is rendered for a picture";
    if (c.newPicture) {
      EXPECT_TRUE(Within(r.damage, c.at));
      EXPECT_EQ(r.counts.drawCalls, 1u) << "what the picture hides is not drawn";
    }
  }
}

}  // namespace
