// A scroll panel filled by its owner: UpdateScroll takes the children as the
// content, a drag over a child scrolls the panel's camera (never the children),
// and the extent only grows.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "ui/HXScrollPanel.h"
#include "ui/HXWScroll.h"
#include "ui/HXWinBase.h"
#include "ui/TestClock.h"

namespace {

class ScrollPanel : public uitest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    holder_ = new HXWinBase(nullptr, false);  // loads the window skin
    holder_->Create(300, 400, nullptr);
    holder_->SetPositionLT(10, 40);
    Frame();
    panel_ = new HXScrollPanel(280, 300, 10, 40, holder_);
    Frame();
  }
  void TearDown() override {
    Scene::TearDown();
    clock_.Uninstall();
  }
  GLWindow* Child(int top, int height) {
    GLWindow* c = new GLWindow();
    c->Create(200, height, panel_);
    c->SetPositionLT(20, top);
    return c;
  }
  testclock::Clock clock_;
  HXWinBase* holder_ = nullptr;
  HXScrollPanel* panel_ = nullptr;
};

TEST_F(ScrollPanel, ChildrenBecomeTheContentAndDragsOverThemScroll) {
  Child(0, 100);
  GLWindow* deep = Child(400, 100);  // bottom at 500: 200 pixels to scroll
  Frame();
  panel_->UpdateScroll();
  Frame();
  EXPECT_EQ(panel_->GetExtent(), 500);
  ASSERT_NE(panel_->GetScroll(), nullptr);
  EXPECT_EQ(panel_->GetScroll()->GetRange(), 200);
  EXPECT_FLOAT_EQ(panel_->Scroller().Lowest(), -(2.0f / 300.0f) * 200.0f);

  const GLRect c = panel_->GetChild(0)->GetScreenRect();
  const BiInt p((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 30), 1);
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 50), 1);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(p.x, p.y - 50), 0);
  Frame();
  EXPECT_FLOAT_EQ(panel_->GetCamera()->GetPosition()[1], -50 * (2.0f / 300.0f));
  EXPECT_EQ(deep->GetRect().top, 400 - 50);  // moved by the camera, not by its position
  EXPECT_EQ(panel_->GetScroll()->GetValue(), 50);
}

TEST_F(ScrollPanel, ExtentOnlyGrows) {
  GLWindow* a = Child(0, 450);
  Frame();
  panel_->UpdateScroll();
  EXPECT_EQ(panel_->GetExtent(), 450);
  HXWScroll* first = panel_->GetScroll();
  a->Destroy();
  Child(0, 100);
  Frame();
  panel_->UpdateScroll();
  EXPECT_EQ(panel_->GetExtent(), 450);
  EXPECT_NE(panel_->GetScroll(), first);  // a new indicator every time
  Frame();
  EXPECT_FALSE(GLWindow::WinExist(first));
}

}  // namespace
