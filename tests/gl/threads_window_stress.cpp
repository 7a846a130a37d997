// Many windows made and destroyed from two threads while the display loop draws
// and input is injected on a third: every window is created, drawn and deleted
// exactly once, no event reaches a deleted window, and (under ThreadSanitizer)
// there is no data race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLInclude.h"
#include "gl/GLWindow.h"
#include "gl/VDisplay.h"
#include "support/GLTestContext.h"
#include "support/Waits.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> gConstructed{0};
std::atomic<int> gDeleted{0};
std::atomic<int> gCreated{0};
std::atomic<int> gDestroyNotices{0};
std::atomic<int> gDraws{0};
std::atomic<int> gEvents{0};
std::atomic<int> gPasses{0};

class StressWindow : public GLWindow {
 public:
  StressWindow() { ++gConstructed; }
  ~StressWindow() override {
    alive_ = 0;
    ++gDeleted;
  }
  void OnCreate(GLWindow*, GLCamera*) override { ++gCreated; }
  void OnDestroy(GLWindow*) override { ++gDestroyNotices; }
  void OnDraw(GLWindow*, GLCamera*, long) override { ++gDraws; }
  void OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { touch(); }
  void OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { touch(); }
  void OnMouseClick(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { touch(); }
  void OnMouseMove(GLWindow*, const BiInt&, long) override { touch(); }
  void OnKeyDown(GLWindow*, unsigned long, const char*, const wchar_t*, long) override { touch(); }

 private:
  // A delivery to a deleted window would read the cleared marker (and ASan or
  // TSan would report the access itself).
  void touch() {
    EXPECT_EQ(alive_, 0x5a5a5a5a);
    ++gEvents;
  }
  int alive_ = 0x5a5a5a5a;
};

struct Stage {
  GLTestContext context{240, 320};
  GLEnv env;
  GLCamera camera;  // the screen camera
  VDisplay display;
};

void Init(void* user) {
  auto* s = static_cast<Stage*>(user);
  s->env.SetWindow(&s->context);
  s->env.SetClearMode(GL_COLOR_BUFFER_BIT);
  s->env.SetDepthTest(false);
  s->camera.Setup();
}
void End(void* user) {
  static_cast<Stage*>(user)->env.SetWindow(nullptr);
}
void Link(void*, unsigned long, long) {}
void Work(void* user) {
  static_cast<GLWinMng*>(user)->DoWindowsWork();
  ++gPasses;
}
void FreeAll(void* user) {
  static_cast<GLWinMng*>(user)->FreeAll();
}

// Builds and tears down windows: top-level windows with a child or two, moved,
// reordered, hidden, some destroyed right away, at most a few dozen alive.
void Churn(unsigned seed, int windows) {
  std::mt19937 rng(seed);
  std::vector<GLWindow*> mine;
  for (int i = 0; i < windows; ++i) {
    auto* w = new StressWindow();
    w->Create(20 + int(rng() % 100), 20 + int(rng() % 100));
    w->SetPositionLT(int(rng() % 200), int(rng() % 280));
    const int kids = int(rng() % 3);
    for (int k = 0; k < kids; ++k) {
      auto* c = new StressWindow();
      c->Create(10, 10, w);
      c->SetPositionLT(int(rng() % 20), int(rng() % 20));
    }
    switch (rng() % 6) {
      case 0:
        w->Destroy();
        continue;  // before it was ever created
      case 1:
        w->BringToFront();
        break;
      case 2:
        w->SendToBack();
        break;
      case 3:
        w->SetVisible(rng() % 2 == 0);
        break;
      default:
        break;
    }
    mine.push_back(w);
    if (mine.size() > 30) {
      const size_t victim = rng() % mine.size();
      mine[victim]->Destroy();  // the pointer is dropped at once
      mine.erase(mine.begin() + long(victim));
    }
    if (i % 50 == 0) {
      // Let a window pass run between batches, so windows are also created
      // and drawn while the builders go on (not only all at the end).
      const int pass = gPasses;
      testwait::Eventually([pass] { return gPasses > pass; }, 5s);
    }
  }
  for (GLWindow* w : mine) w->Destroy();
}

TEST(WindowStress, TwoBuildersWhileDrawingAndInjecting) {
  auto stage = std::make_unique<Stage>();
  ASSERT_TRUE(stage->context.Ok()) << stage->context.Error();
  stage->context.MakeCurrent(false);
  stage->display.SetLink(&Link, nullptr);
  stage->display.SetInitEvent(&Init, stage.get());
  stage->display.SetEndEvent(&End, stage.get());
  stage->display.SetWindowPass(&Work, &FreeAll, &GLWindow::gWinMng);
  ASSERT_TRUE(stage->display.Start());
  stage->env.SetWaitPollForTest(1000, 5000);
  ASSERT_TRUE(stage->env.WaitEnviroment());

  std::atomic<bool> building{true};
  std::thread a([] { Churn(1, 1500); });
  std::thread b([] { Churn(2, 1500); });
  std::thread done([&] {
    a.join();
    b.join();
    building = false;
  });

  // This thread plays the platform's event thread.
  GLEventMng* ev = stage->env.GetEventManager();
  std::mt19937 rng(3);
  const wchar_t wide[] = {L'k', 0};
  while (building) {
    const BiInt p(int(rng() % 240), int(rng() % 320));
    ev->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
    ev->_fireMouseMove(BiInt(p.x + 3, p.y + 3), 1);
    ev->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(p.x + int(rng() % 2), p.y), 0);
    ev->_fireKeyDown(40, "k", wide);
    // Targeted at whatever is registered now; it may be gone by the time it arrives.
    const std::vector<GLWindow*> all = GLWindow::GetWindowsArray();
    if (!all.empty()) ev->SendMouseMove(all[rng() % all.size()], p, 0);
    std::this_thread::yield();
  }
  done.join();

  // Everything left is destroyed by the display pass, as on log-out.
  EXPECT_TRUE(testwait::Eventually([] { return GLWindow::GetWindowsArray().empty(); }, 5s));
  stage->display.Stop();

  EXPECT_EQ(gDeleted.load(), gConstructed.load());
  EXPECT_EQ(gDestroyNotices.load(), gConstructed.load());
  EXPECT_GT(gCreated.load(), 0);
  EXPECT_GT(gDraws.load(), 0);
  EXPECT_GT(gEvents.load(), 0);
}

}  // namespace
