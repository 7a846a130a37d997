// The window tree through the real manager: creation and its errors, geometry and
// hit rectangles, resizing, z-order, destruction, focus, the registry.
#include <gtest/gtest.h>

#include <array>

#include "gl/GLInclude.h"
#include "gl/GLWindow.h"
#include "support/GLScene.h"
#include "tests/gl/WindowProbe.h"

namespace {

class WindowTree : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
  }
  void TearDown() override {
    if (scene_) scene_->Clear();
  }
  // A created top-level or child window at (x, y) top-left, after one pass.
  ProbeWindow* Make(const char* name, int x, int y, int w, int h, GLWindow* parent = nullptr) {
    auto* win = new ProbeWindow(&log_, name);
    win->Create(w, h, parent);
    win->SetPositionLT(x, y);
    return win;
  }
  void Pass() { scene_->Frame(); }

  GLScene* scene_ = nullptr;
  EventLog log_;
};

TEST_F(WindowTree, PlacedWindowHasPositionAndRectangle) {
  ProbeWindow* w = Make("w", 10, 20, 100, 50);
  Pass();
  const float W = GLScene::kWidth, H = GLScene::kHeight;
  EXPECT_NEAR(w->GetPositionf().x, (2 * 60 - W) / H, 1e-6);
  EXPECT_NEAR(w->GetPositionf().y, 2 * (H - 20 - 25) / H - 1, 1e-6);
  EXPECT_EQ(w->GetRect(), (GLRect{10, 20, 110, 70}));
  // Both edges are inclusive.
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(110, 70)), w);
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(10, 20)), w);
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(111, 70)), nullptr);
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(110, 71)), nullptr);
}

TEST_F(WindowTree, ZeroSizeIsRefusedAndNeverCreated) {
  auto* w = new ProbeWindow(&log_, "w");
  w->Create(0, 40);
  Pass();
  EXPECT_TRUE(log_.Has("w.error1"));
  EXPECT_FALSE(log_.Has("w.create"));
  EXPECT_TRUE(GLWindow::gWinMng.GetDrawList().empty());
  // It is still registered and goes on Destroy like any other.
  w->Destroy();
  Pass();
  EXPECT_FALSE(GLWindow::WinExist(w));
}

TEST_F(WindowTree, CreationFiresOnceAndFocusesANewWindow) {
  ProbeWindow* w = Make("w", 0, 0, 50, 50);
  EXPECT_FALSE(log_.Has("w.create"));  // nothing happens before the display pass
  Pass();
  Pass();
  EXPECT_EQ(log_.Count("w.create"), 1u);
  EXPECT_TRUE(w->GetFocus());
  // A second Create on a created window is ignored.
  w->Create(80, 80);
  Pass();
  EXPECT_EQ(w->GetSize(), BiInt(50, 50));
}

TEST_F(WindowTree, ResizeKeepsTopLeftAndSameSizeIsSilent) {
  ProbeWindow* w = Make("w", 30, 40, 100, 60);
  Pass();
  w->SetSize(100, 60);
  Pass();
  EXPECT_FALSE(log_.Has("w.resize"));
  w->SetSize(120, 80);
  Pass();
  EXPECT_EQ(log_.Count("w.resize"), 1u);
  EXPECT_EQ(w->GetRect(), (GLRect{30, 40, 150, 120}));
  EXPECT_EQ(log_.Count("w.create"), 1u);
}

TEST_F(WindowTree, ResizeKeepsChildrenPixelPositions) {
  ProbeWindow* p = Make("p", 0, 0, 200, 200);
  ProbeWindow* c = Make("c", 10, 15, 40, 30, p);
  Pass();
  ASSERT_EQ(c->GetRect(), (GLRect{10, 15, 50, 45}));
  p->SetSize(220, 260);
  Pass();
  EXPECT_EQ(c->GetRect(), (GLRect{10, 15, 50, 45}));
  EXPECT_EQ(c->GetScreenRect(), (GLRect{10, 15, 50, 45}));
}

TEST_F(WindowTree, ChildGeometryAndScreenRect) {
  ProbeWindow* p = Make("p", 20, 30, 200, 200);
  ProbeWindow* c = Make("c", 5, 7, 40, 30, p);
  Pass();
  EXPECT_EQ(c->GetParent(), p);
  ASSERT_EQ(p->GetChildCount(), 1u);
  EXPECT_EQ(c->GetRect(), (GLRect{5, 7, 45, 37}));
  EXPECT_EQ(c->GetScreenRect(), (GLRect{25, 37, 65, 67}));
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(25, 37)), c);
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(24, 37)), p);
}

TEST_F(WindowTree, PanningTheParentCameraMovesChildren) {
  ProbeWindow* p = Make("p", 0, 0, 200, 200);
  ProbeWindow* c = Make("c", 10, 10, 40, 40, p);
  Pass();
  // Scrolling: the camera moves by 20 pixels (0.2 units of a 200-pixel window) and
  // the content the other way, to the exact pixel also above the parent's top.
  struct {
    float cameraY;
    int top;
  } pans[] = {{0.2f, 30}, {-0.2f, -10}, {-0.25f, -15}, {0.0f, 10}, {0.2f, 30}};
  for (const auto& pan : pans) {
    SCOPED_TRACE(pan.cameraY);
    p->GetCamera()->Position(0, pan.cameraY, GLCamera::kDistance)->LookAt(0, pan.cameraY, 0);
    Pass();  // the camera's snapshot is taken when the parent draws
    Pass();
    EXPECT_EQ(c->GetRect(), (GLRect{10, pan.top, 50, pan.top + 40}));
  }
  // A camera that is not a plain pan leaves the children without a hit rectangle.
  p->GetCamera()->Position(0, 0, 3.0f)->LookAt(0, 0, 0);
  Pass();
  Pass();
  EXPECT_EQ(c->GetHitRect(), (GLRect{-1, -1, -1, -1}));
  EXPECT_EQ(c->GetRect(), (GLRect{10, 30, 50, 70}));  // the last valid one stays
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(20, 40)), p);
}

TEST_F(WindowTree, OrderChangesWhoIsOnTop) {
  ProbeWindow* a = Make("a", 0, 0, 100, 100);
  ProbeWindow* b = Make("b", 50, 50, 100, 100);
  Pass();
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(75, 75)), b);
  a->BringToFront();
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(75, 75)), a);
  a->SendToBack();
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(75, 75)), b);

  ProbeWindow* c1 = Make("c1", 0, 0, 50, 50, a);
  ProbeWindow* c2 = Make("c2", 10, 10, 50, 50, a);
  Pass();
  a->BringToFront();
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(20, 20)), c2);
  c1->BringToFront();
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(20, 20)), c1);
  EXPECT_EQ(a->GetChild(1), c1);
}

TEST_F(WindowTree, DestroyTakesTheSubtreeInOnePass) {
  ProbeWindow* p = Make("p", 0, 0, 100, 100);
  ProbeWindow* c = Make("c", 0, 0, 50, 50, p);
  ProbeWindow* g = Make("g", 0, 0, 20, 20, c);
  Pass();
  p->Destroy();
  // Marked only: the windows live until the display pass.
  EXPECT_TRUE(GLWindow::WinExist(p));
  EXPECT_TRUE(GLWindow::WinExist(g));
  Pass();
  EXPECT_FALSE(GLWindow::WinExist(p));
  EXPECT_FALSE(GLWindow::WinExist(c));
  EXPECT_FALSE(GLWindow::WinExist(g));
  EXPECT_TRUE(log_.Has("p.destroy"));
  EXPECT_TRUE(log_.Has("c.destroy"));
  EXPECT_TRUE(log_.Has("g.destroy"));
  EXPECT_TRUE(GLWindow::GetWindowsArray().empty());
}

TEST_F(WindowTree, DestroyBeforeCreationStillNotifies) {
  auto* w = new ProbeWindow(&log_, "w");
  w->Create(10, 10);
  w->Destroy();
  w->Create(10, 10);  // ignored: destruction is pending
  Pass();
  EXPECT_FALSE(log_.Has("w.create"));
  EXPECT_TRUE(log_.Has("w.destroy"));
  EXPECT_FALSE(GLWindow::WinExist(w));
}

TEST_F(WindowTree, ChildOfADestroyedParentGoesWithIt) {
  // The child is created after its parent was marked: it must not outlive it
  // as an orphan that nobody draws or frees.
  ProbeWindow* p = Make("p", 0, 0, 100, 100);
  Pass();
  p->Destroy();
  auto* c = new ProbeWindow(&log_, "c");
  c->Create(10, 10, p);
  Pass();
  Pass();
  EXPECT_FALSE(GLWindow::WinExist(p));
  EXPECT_FALSE(GLWindow::WinExist(c));
  EXPECT_TRUE(log_.Has("c.destroy"));
}

TEST_F(WindowTree, HidingOrDisablingDropsTheFocus) {
  struct Case {
    const char* what;
    void (*change)(GLWindow*);
  } cases[] = {
      {"hide", [](GLWindow* w) { w->SetVisible(false); }},
      {"disable", [](GLWindow* w) { w->SetEnabled(false); }},
      {"hide parent", [](GLWindow* w) { w->GetParent()->SetVisible(false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    scene_->Clear();
    ProbeWindow* p = Make("p", 0, 0, 100, 100);
    ProbeWindow* c = Make("c", 0, 0, 50, 50, p);
    Pass();
    c->SetFocus(true);
    ASSERT_TRUE(c->GetFocus());
    log_.Clear();
    k.change(c);
    EXPECT_EQ(GLWindow::gWinMng.GetFocus(), nullptr);
    EXPECT_TRUE(log_.Has("c.lostfocus"));
    // A hidden or disabled window cannot take it back.
    c->SetFocus(true);
    EXPECT_FALSE(c->GetFocus());
  }
}

TEST_F(WindowTree, FocusMovesWithLostFocusFirst) {
  ProbeWindow* a = Make("a", 0, 0, 50, 50);
  ProbeWindow* b = Make("b", 60, 0, 50, 50);
  b->SetCanFocus(false);
  Pass();
  EXPECT_TRUE(a->GetFocus());  // b cannot take it
  log_.Clear();
  b->SetCanFocus(true);
  b->SetFocus(true);
  ASSERT_EQ(log_.entries.size(), 2u);
  EXPECT_EQ(log_.entries[0], "a.lostfocus");
  EXPECT_EQ(log_.entries[1], "b.focus");
}

TEST_F(WindowTree, RegistryKeepsConstructionOrder) {
  auto* a = new ProbeWindow(&log_, "a");
  auto* b = new ProbeWindow(&log_, "b");
  const auto all = GLWindow::GetWindowsArray();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], a);
  EXPECT_EQ(all[1], b);
  EXPECT_FALSE(GLWindow::WinExist(nullptr));
  a->Destroy();
  b->Destroy();
  Pass();
}

TEST_F(WindowTree, ErrorsWithoutAReference) {
  // A child of a parent whose creation failed has no height to relate to.
  auto* p = new ProbeWindow(&log_, "p");
  auto* c = new ProbeWindow(&log_, "c");
  c->Create(10, 10, p);
  Pass();
  EXPECT_TRUE(log_.Has("c.error2"));
  EXPECT_FALSE(log_.Has("c.create"));
}

TEST_F(WindowTree, UnusableTargetReportsError3) {
  // A depth format cannot be a colour target: the framebuffer is incomplete.
  auto* w = new ProbeWindow(&log_, "w");
  w->Create(64, 64, GL_DEPTH_COMPONENT, false, true, false, nullptr);
  Pass();
  EXPECT_TRUE(log_.Has("w.error3"));
  EXPECT_FALSE(log_.Has("w.create"));
  EXPECT_FALSE(w->GetOffScreen()->IsCreated());
  EXPECT_EQ(w->GetOffScreen()->GetContextSize().width, 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(WindowTree, OffScreenImageFollowsChangesInside) {
  auto* card = new PaintWindow(0, 0, 200);
  card->Create(100, 100);
  card->SetPositionLT(20, 20);
  card->SetOffScreenEnabled(true);
  auto* chip = new PaintWindow(0, 220, 0);
  chip->Create(20, 20, card);
  chip->SetPositionLT(10, 10);
  Pass();
  auto colourAt = [&](int x, int y) {
    Pass();
    const FrameImage f = scene_->Read();
    const uint8_t* p = f.At(x, y);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(colourAt(40, 40), (std::array<int, 3>{0, 220, 0}));
  // Moving, hiding or adding a child re-renders the card's image.
  chip->SetPositionLT(60, 60);
  EXPECT_EQ(colourAt(40, 40), (std::array<int, 3>{0, 0, 200}));
  EXPECT_EQ(colourAt(90, 90), (std::array<int, 3>{0, 220, 0}));
  chip->SetVisible(false);
  EXPECT_EQ(colourAt(90, 90), (std::array<int, 3>{0, 0, 200}));
  auto* dot = new PaintWindow(230, 0, 0);
  dot->Create(10, 10, card);
  dot->SetPositionLT(0, 0);
  EXPECT_EQ(colourAt(25, 25), (std::array<int, 3>{230, 0, 0}));
  // Destroying it too.
  dot->Destroy();
  EXPECT_EQ(colourAt(25, 25), (std::array<int, 3>{0, 0, 200}));
}

TEST_F(WindowTree, OffScreenTransformsLastOneFrame) {
  ProbeWindow* w = Make("w", 20, 20, 100, 100);
  w->SetOffScreenEnabled(true);
  Pass();
  ASSERT_EQ(w->GetRect(), (GLRect{20, 20, 120, 120}));
  // A translation shifts the hit rectangle for this frame (0.25 units = 40 px).
  w->Translate(0.25f, 0, 0);
  EXPECT_EQ(w->GetHitRect(), (GLRect{20, 20, 120, 120}));  // recomputed on the next update
  w->SetPositionf(w->GetPositionf().x, w->GetPositionf().y);
  EXPECT_EQ(w->GetHitRect(), (GLRect{60, 20, 160, 120}));
  Pass();
  // The rectangle is the one of the frame as drawn; the next frame is back in place.
  EXPECT_EQ(w->GetRect(), (GLRect{60, 20, 160, 120}));
  Pass();
  EXPECT_EQ(w->GetRect(), (GLRect{20, 20, 120, 120}));
  // A rotated window is not hit until it has been drawn.
  w->RotateDeg(0, 30, 0);
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(50, 50)), nullptr);
  Pass();
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(50, 50)), w);
  // A window without off-screen drawing ignores these transforms.
  ProbeWindow* plain = Make("plain", 150, 150, 50, 50);
  Pass();
  plain->RotateDeg(0, 30, 0);
  EXPECT_EQ(GLWindow::gWinMng.HitTest(BiInt(160, 160)), plain);
}

}  // namespace
