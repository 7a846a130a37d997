// Cached windows: rendered into their target once, composed from it while
// their parent's camera scrolls, rendered again only when what they draw
// changes; counted with GLStats, checked on the frame read back.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "gl/GLCamera.h"
#include "gl/GLInclude.h"
#include "gl/GLStats.h"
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

void Fill(float a, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  const float v[20] = {0, 0, -a, -1, 0, 0, 0, -a, 1, 0, 0, 0, a, -1, 0, 0, 0, a, 1, 0};
  GLObj fill;
  fill.SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
  glColor4ub(r, g, b, alpha);
  fill.Draw();
}

// A list-like parent 200 x 100 at (20, 20) with four cached rows of 200 x 50
// stacked from its top: two show at a time, the camera scrolls.
class CachedWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
    list_ = new PaintWindow(10, 10, 10);
    list_->Create(200, 100);
    list_->SetPositionLT(20, 20);
    for (int i = 0; i < 4; ++i) {
      auto* row = new LayerWindow();
      // The row's colour is read while it draws: a change reaches it as data.
      row->painter = [this, i](GLWindow* w) {
        const std::array<uint8_t, 4>& c = colours_[size_t(i)];
        Fill(w->GetAspect(), c[0], c[1], c[2], c[3]);
      };
      row->SetCached(true);
      row->Create(200, 50, list_);
      row->SetPositionLT(0, 50 * i);
      rows_.push_back(row);
    }
    scene_->Frame();
  }
  void TearDown() override {
    if (scene_) scene_->Clear();
  }
  // Scrolls the list's content up by `pixels`.
  void ScrollTo(int pixels) {
    const float y = -2.0f * float(pixels) / 100.0f;
    list_->GetCamera()->Position(0.0f, y, GLCamera::kDistance);
    list_->GetCamera()->LookAt(0.0f, y, 0.0f);
  }
  // One frame; what it drew.
  GLStats::Counts Frame() {
    const GLStats::Counts before = GLStats::Current();
    scene_->Frame();
    return GLStats::Since(before, GLStats::Current());
  }
  std::array<int, 3> At(int x, int y) {
    const FrameImage f = scene_->Read();
    const uint8_t* p = f.At(x, y);
    return {p[0], p[1], p[2]};
  }

  GLScene* scene_ = nullptr;
  PaintWindow* list_ = nullptr;
  std::vector<LayerWindow*> rows_;
  std::array<std::array<uint8_t, 4>, 4> colours_{
      {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}}};
};

TEST_F(CachedWindows, ScrollingComposesRenderedRowsWithoutRenderingThemAgain) {
  // The first frame rendered the two rows in view, not the two below.
  EXPECT_EQ(At(100, 40), (std::array<int, 3>{200, 0, 0}));
  EXPECT_EQ(At(100, 90), (std::array<int, 3>{0, 200, 0}));
  ScrollTo(50);
  GLStats::Counts d = Frame();
  EXPECT_EQ(d.targetRenders, 1u) << "only the row that came into view for the first time";
  EXPECT_EQ(At(100, 40), (std::array<int, 3>{0, 200, 0}));
  EXPECT_EQ(At(100, 90), (std::array<int, 3>{0, 0, 200}));
  // Back and forth over rows already rendered: nothing is rendered again.
  for (int y : {20, 0, 37, 50}) {
    ScrollTo(y);
    d = Frame();
    EXPECT_EQ(d.targetRenders, 0u) << "scrolled to " << y;
  }
  EXPECT_EQ(At(100, 40), (std::array<int, 3>{0, 200, 0}));
  // Rows out of view cost no draw call: two rows and the list.
  EXPECT_LE(d.drawCalls, 3u);
}

TEST_F(CachedWindows, AChangeInOneRowRendersThatRowAlone) {
  colours_[1] = {250, 120, 0, 255};  // no call on the window: the drawing differs
  const GLStats::Counts d = Frame();
  EXPECT_EQ(d.targetRenders, 1u);
  EXPECT_EQ(At(100, 40), (std::array<int, 3>{200, 0, 0}));
  EXPECT_EQ(At(100, 90), (std::array<int, 3>{250, 120, 0}));
  // Nothing changed since: nothing is rendered.
  EXPECT_EQ(Frame().targetRenders, 0u);
  // A marked row renders again even if its drawing looks the same.
  rows_[0]->Invalidate();
  EXPECT_EQ(Frame().targetRenders, 1u);
}

TEST_F(CachedWindows, TranslucentLayersComposeAsIfDrawnStraight) {
  // Two translucent layers over the list: the cached picture must give the
  // same pixels as drawing them straight over it.
  colours_[0] = {250, 40, 10, 100};
  rows_[0]->painter = [inner = rows_[0]->painter](GLWindow* w) {
    inner(w);
    Fill(1.0f, 20, 90, 240, 150);  // the middle half of the row
  };
  Frame();
  const std::array<int, 3> cached = At(120, 40);
  rows_[0]->SetCached(false);
  rows_[0]->SetOffScreenEnabled(false);
  Frame();
  const std::array<int, 3> straight = At(120, 40);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(cached[size_t(c)], straight[size_t(c)], 1) << "channel " << c;
}

}  // namespace
