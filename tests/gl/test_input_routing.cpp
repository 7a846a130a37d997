// Input through GLEventMng's entry points, as the platform layer feeds it: routing
// by hit test, clicks, capture, focus and keys, targeted injection, and the
// application-wide callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gl/GLEventMng.h"
#include "gl/GLWindow.h"
#include "support/GLScene.h"
#include "support/Waits.h"
#include "tests/gl/WindowProbe.h"

namespace {

constexpr auto kPrimary = vKEY_MOUSE::vMB_PRIMARY;

class InputRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
    ev_ = &scene_->Events();
  }
  void TearDown() override {
    if (!scene_) return;
    ev_->SetKeyDownEvent(nullptr, nullptr);
    ev_->SetMouseWheelEvent(nullptr, nullptr);
    ev_->SetMouseDownEvent(nullptr, nullptr);
    scene_->Clear();
  }
  ProbeWindow* Make(const char* name, int x, int y, int w, int h, GLWindow* parent = nullptr) {
    auto* win = new ProbeWindow(&log_, name);
    win->Create(w, h, parent);
    win->SetPositionLT(x, y);
    return win;
  }
  void Pass() { scene_->Frame(); }
  void Click(int x, int y) {
    ev_->_fireMouseDown(kPrimary, BiInt(x, y), 0);
    ev_->_fireMouseUp(kPrimary, BiInt(x, y), 0);
  }

  GLScene* scene_ = nullptr;
  GLEventMng* ev_ = nullptr;
  EventLog log_;
};

TEST_F(InputRouting, ClickReachesTheTopWindowOnly) {
  ProbeWindow* below = Make("below", 0, 0, 100, 100);
  ProbeWindow* above = Make("above", 50, 50, 100, 100);
  Pass();
  log_.Clear();
  Click(60, 70);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"above.down", "above.click", "above.up"}));
  // Points arrive relative to the window's top-left corner.
  EXPECT_EQ(above->lastPoint, BiInt(10, 20));
  log_.Clear();
  Click(20, 20);  // only the lower window is there
  EXPECT_TRUE(log_.Has("below.click"));
  EXPECT_FALSE(log_.Has("above.down"));
  (void)below;
}

TEST_F(InputRouting, AWindowOnItsWayOutNoLongerCoversTheOneBelow) {
  Make("below", 0, 0, 100, 100);
  ProbeWindow* above = Make("above", 0, 0, 100, 100);
  Make("child", 10, 10, 20, 20, above);
  Pass();
  log_.Clear();
  // Destroyed but not yet deleted: until the next pass it is still in the
  // tree, yet a click in that frame belongs to what the user sees next.
  above->Destroy();
  Click(15, 15);
  EXPECT_TRUE(log_.Has("below.click"));
  EXPECT_FALSE(log_.Has("above.down"));
  EXPECT_FALSE(log_.Has("child.down"));
}

TEST_F(InputRouting, ReleaseElsewhereIsNoClick) {
  log_.focus = false;
  Make("a", 0, 0, 50, 50);
  Make("b", 100, 0, 50, 50);
  Pass();
  log_.Clear();
  ev_->_fireMouseDown(kPrimary, BiInt(10, 10), 0);
  ev_->_fireMouseMove(BiInt(110, 10), kPrimary);
  ev_->_fireMouseUp(kPrimary, BiInt(110, 10), 0);
  // The press's window gets the release but no click; moves go to the window
  // under the pointer.
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.down", "b.move", "a.up"}));
}

TEST_F(InputRouting, CaptureKeepsADragOnItsWindow) {
  log_.focus = false;
  ProbeWindow* a = Make("a", 0, 0, 50, 50);
  Make("b", 100, 0, 50, 50);
  a->captureOnPress = true;
  Pass();
  log_.Clear();
  ev_->_fireMouseDown(kPrimary, BiInt(10, 10), 0);
  ev_->_fireMouseMove(BiInt(120, 10), kPrimary);
  ev_->_fireMouseWheel(BiInt(120, 10), 0, -3);
  EXPECT_EQ(a->lastPoint, BiInt(120, 10));  // relative to a: outside it, to the right
  ev_->_fireMouseUp(kPrimary, BiInt(120, 10), 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.down", "a.move", "a.wheel-3", "a.up"}));
  EXPECT_EQ(GLWindow::GetCaptureEventsWindow(), nullptr);
  // A release back over the capture window is a click.
  log_.Clear();
  Click(10, 10);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.down", "a.click", "a.up"}));
}

// A control inside a scrolling list does not take the wheel: the nearest
// ancestor that scrolls does, with the delta's fraction and the modifiers.
TEST_F(InputRouting, WheelGoesToTheNearestScrollingAncestor) {
  log_.focus = false;
  ProbeWindow* outer = Make("outer", 0, 0, 200, 200);
  ProbeWindow* list = Make("list", 10, 10, 150, 150, outer);
  ProbeWindow* row = Make("row", 0, 0, 150, 40, list);
  Make("control", 100, 5, 30, 30, row);
  Make("plain", 0, 300, 50, 50);
  outer->scrolls = true;
  list->scrolls = true;
  Pass();
  struct Case {
    BiInt at;
    const char* expected;
  } cases[] = {
      {BiInt(115, 20), "list.wheel0"},    // over the control in the row
      {BiInt(20, 100), "list.wheel0"},    // over the list itself
      {BiInt(180, 180), "outer.wheel0"},  // beside the list
      {BiInt(20, 320), "plain.wheel0"},   // nothing scrolls: the hit window
  };
  for (const Case& c : cases) {
    log_.Clear();
    ev_->_fireMouseWheel(c.at, 0, -0.25f, vKEY::vKM_SHIFT);
    EXPECT_EQ(log_.entries, (std::vector<std::string>{c.expected})) << c.at.x << "," << c.at.y;
  }
  EXPECT_FLOAT_EQ(list->lastWheel, -0.25f);
  EXPECT_EQ(list->lastMods, vKEY::vKM_SHIFT);
}

// The application's hooks see key and wheel events first, modifiers and all;
// what a hook takes (true) reaches no window, the rest goes on as before.
TEST_F(InputRouting, ApplicationHooksSeeModifiersAndMayTakeTheEvent) {
  log_.focus = false;
  ProbeWindow* a = Make("a", 0, 0, 100, 100);
  a->scrolls = true;
  Pass();
  a->SetFocus(true);
  struct Seen {
    long keyMods = -1, wheelMods = -1;
    float delta = 0.0f;
  } seen;
  ev_->SetKeyDownEvent(
      [](unsigned long code, const char*, const wchar_t*, long mods, void* u) {
        static_cast<Seen*>(u)->keyMods = mods;
        return (mods & vKEY::vKM_CONTROL) != 0;
      },
      &seen);
  ev_->SetMouseWheelEvent(
      [](const BiInt&, long, float delta, long mods, void* u) {
        static_cast<Seen*>(u)->wheelMods = mods;
        static_cast<Seen*>(u)->delta = delta;
        return (mods & vKEY::vKM_CONTROL) != 0;
      },
      &seen);
  log_.Clear();
  ev_->_fireKeyDown(vKEY::vK_F1 + 10, nullptr, L"", vKEY::vKM_CONTROL | vKEY::vKM_SHIFT);
  EXPECT_EQ(seen.keyMods, vKEY::vKM_CONTROL | vKEY::vKM_SHIFT);
  ev_->_fireMouseWheel(BiInt(5, 5), 0, 1.5f, vKEY::vKM_CONTROL);
  EXPECT_EQ(seen.wheelMods, vKEY::vKM_CONTROL);
  EXPECT_FLOAT_EQ(seen.delta, 1.5f);
  EXPECT_TRUE(log_.entries.empty()) << "taken by the application";
  ev_->_fireKeyDown(vKEY::vK_HOME, nullptr, L"", vKEY::vKM_SHIFT);
  ev_->_fireMouseWheel(BiInt(5, 5), 0, 1.0f, 0);
  EXPECT_EQ(a->lastKey, static_cast<unsigned long>(vKEY::vK_HOME));
  EXPECT_EQ(a->lastMods, 0) << "the wheel's, after the key's";
  EXPECT_TRUE(log_.Has("a.wheel1"));
}

TEST_F(InputRouting, DisabledWindowsSwallowOrPassUp) {
  log_.focus = false;
  ProbeWindow* below = Make("below", 0, 0, 200, 200);
  ProbeWindow* top = Make("top", 0, 0, 100, 100);
  ProbeWindow* child = Make("child", 10, 10, 30, 30, top);
  Pass();
  (void)below;
  // A disabled child: the top-level window that contains it takes the press.
  child->SetEnabled(false);
  log_.Clear();
  Click(20, 20);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"top.down", "top.click", "top.up"}));
  // A disabled top-level window: nobody gets it, not even the window below.
  top->SetEnabled(false);
  log_.Clear();
  Click(20, 20);
  EXPECT_TRUE(log_.entries.empty());
  // Hidden windows are not hit at all: the one below gets it.
  top->SetEnabled(true);
  top->SetVisible(false);
  log_.Clear();
  Click(20, 20);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"below.down", "below.click", "below.up"}));
}

TEST_F(InputRouting, KeysFollowTheFocus) {
  ProbeWindow* a = Make("a", 0, 0, 50, 50);
  ProbeWindow* b = Make("b", 100, 0, 50, 50);
  Pass();  // b was created last and took the focus
  ASSERT_TRUE(b->GetFocus());
  log_.Clear();
  const wchar_t wide[] = {L'x', 0};
  ev_->_fireKeyDown(7, "x", wide);
  // Injected keys carry no 8-bit text.
  ev_->SendKeyDown(36, nullptr, wide);
  ev_->_fireKeyUp(36, nullptr, wide);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"b.key7:x", "b.key36:null", "b.keyup36"}));
  // A press moves the focus.
  log_.Clear();
  Click(10, 10);
  EXPECT_TRUE(a->GetFocus());
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.down", "b.lostfocus", "a.focus", "a.click", "a.up"}));
  log_.Clear();
  ev_->_fireKeyDown(51, "", wide);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.key51:"}));
  // Nobody focused: keys go nowhere.
  a->SetFocus(false);
  log_.Clear();
  ev_->_fireKeyDown(51, "", wide);
  EXPECT_TRUE(log_.entries.empty());
}

TEST_F(InputRouting, ApplicationCallbacksRunFirstAndWithoutAFocus) {
  struct Seen {
    int keys = 0;
    unsigned long code = 0;
    int downs = 0;
  } seen;
  ev_->SetKeyDownEvent(
      [](unsigned long code, const char*, const wchar_t*, long, void* u) {
        auto* s = static_cast<Seen*>(u);
        ++s->keys;
        s->code = code;
        return false;
      },
      &seen);
  ev_->SetMouseDownEvent([](vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* u) { ++static_cast<Seen*>(u)->downs; },
                         &seen);
  ASSERT_EQ(GLWindow::gWinMng.GetFocus(), nullptr);
  ev_->_fireKeyDown(53, nullptr, L"");
  EXPECT_EQ(seen.keys, 1);
  EXPECT_EQ(seen.code, 53ul);
  ev_->_fireMouseDown(kPrimary, BiInt(5, 5), 0);  // over no window at all
  EXPECT_EQ(seen.downs, 1);
}

TEST_F(InputRouting, TargetedInjectionSkipsRoutingAndDropsTheDead) {
  ProbeWindow* a = Make("a", 0, 0, 50, 50);
  ProbeWindow* b = Make("b", 0, 0, 50, 50);  // covers a
  Pass();
  log_.Clear();
  // Straight to a, point unchanged, no focus change.
  ev_->SendMouseDown(a, kPrimary, BiInt(300, 300), 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.down"}));
  EXPECT_EQ(a->lastPoint, BiInt(300, 300));
  EXPECT_TRUE(b->GetFocus());
  // Marked for destruction, then deleted: dropped either way.
  log_.Clear();
  a->Destroy();
  ev_->SendMouseUp(a, kPrimary, BiInt(1, 1), 0);
  ev_->SendKeyDown(a, 36, nullptr, L"\r");
  Pass();
  ASSERT_FALSE(GLWindow::WinExist(a));
  ev_->SendMouseDown(a, kPrimary, BiInt(1, 1), 0);
  ev_->SendTouchDown(a, 1, BiInt(1, 1), 0);
  ev_->SendKeyDown(a, 36, nullptr, L"\r");
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.destroy"}));
  ev_->SendMouseDown(nullptr, kPrimary, BiInt(1, 1), 0);
  // Registered but not created yet (it may still be under construction on
  // another thread): dropped until its creation pass.
  log_.Clear();
  log_.focus = false;
  auto* fresh = new ProbeWindow(&log_, "fresh");
  fresh->Create(10, 10);
  ev_->SendKeyDown(fresh, 36, nullptr, L"\r");
  Pass();
  ev_->SendKeyDown(fresh, 36, nullptr, L"\r");
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"fresh.create", "fresh.key36:null"}));
}

TEST_F(InputRouting, PressOnADestroyedWindowGetsNoRelease) {
  log_.focus = false;
  ProbeWindow* a = Make("a", 0, 0, 50, 50);
  Pass();
  log_.Clear();
  ev_->_fireMouseDown(kPrimary, BiInt(10, 10), 0);
  a->Destroy();
  ev_->_fireMouseUp(kPrimary, BiInt(10, 10), 0);  // pending destruction: dropped
  Pass();
  // A new window at the same place (perhaps the same address) owes nothing.
  Make("n", 0, 0, 50, 50);
  Pass();
  ev_->_fireMouseUp(kPrimary, BiInt(10, 10), 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.down", "a.destroy", "n.create"}));
}

TEST_F(InputRouting, TouchFollowsTheMouseRules) {
  log_.focus = false;
  Make("a", 0, 0, 50, 50);
  Make("b", 100, 0, 50, 50);
  Pass();
  log_.Clear();
  ev_->_fireTouchDown(1, BiInt(10, 10), 0);
  ev_->_fireTouchUp(1, BiInt(10, 10), 0);
  ev_->_fireTouchDown(2, BiInt(10, 10), 0);
  ev_->_fireTouchUp(2, BiInt(110, 10), 0);
  // After a touch up the press is forgotten: a stray release reaches nobody.
  ev_->_fireTouchUp(3, BiInt(10, 10), 0);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"a.tdown", "a.tclick", "a.tup", "a.tdown", "a.tup"}));
}

// A window destroyed by another thread must never be deleted while an event is
// being delivered to it: the display pass waits for the delivery to end.
struct RaceRecord {
  std::atomic<bool> passDone{false};
  std::atomic<pid_t> destroyerTid{0};
  bool passRanDuringDelivery = false;
  std::thread destroyer;
};

class SlowHandler : public ProbeWindow {
 public:
  SlowHandler(EventLog* log, RaceRecord* record) : ProbeWindow(log, "w"), record_(record) {}

  void OnMouseMove(GLWindow*, const BiInt&, long) override { deliver(); }
  void OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { deliver(); }

 private:
  void deliver() {
    RaceRecord* r = record_;
    // Another thread destroys this window and runs a display pass meanwhile.
    r->destroyer = std::thread([this, r] {
      r->destroyerTid = testwait::ThisThreadId();
      Destroy();
      GLWindow::gWinMng.DoWindowsWork();
      r->passDone = true;
    });
    // Until the other thread is seen blocked (on the window lock this
    // delivery holds) or, wrongly, has finished its pass.
    testwait::Eventually(
        [r] { return r->passDone || (r->destroyerTid != 0 && testwait::BlockedInWait(r->destroyerTid)); });
    r->passRanDuringDelivery = r->passDone;
  }
  RaceRecord* record_;
};

TEST_F(InputRouting, DeliveryAndDeletionNeverOverlap) {
  struct Case {
    const char* what;
    void (*fire)(GLEventMng*, GLWindow*);
  } cases[] = {
      {"mouse down", [](GLEventMng* e, GLWindow*) { e->_fireMouseDown(kPrimary, BiInt(10, 10), 0); }},
      {"mouse move", [](GLEventMng* e, GLWindow*) { e->_fireMouseMove(BiInt(10, 10), 0); }},
      {"targeted", [](GLEventMng* e, GLWindow* w) { e->SendMouseMove(w, BiInt(10, 10), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceRecord record;
    auto* w = new SlowHandler(&log_, &record);
    w->Create(50, 50);
    Pass();
    // Not in the draw list any more, so the pass on the other thread (which has
    // no GL context) only deletes and draws nothing.
    GLWindow::gWinMng.RemoveDrawList(w);
    int callbacks = 0;
    w->SetMouseMoveEvent([](GLWindow*, const BiInt&, long, void* u) { ++*static_cast<int*>(u); }, &callbacks);
    w->SetMouseDownEvent([](GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* u) { ++*static_cast<int*>(u); },
                         &callbacks);
    // Hit testing walks the draw list: route the untargeted forms by capture.
    w->SetCaptureEvents(true);
    c.fire(ev_, w);
    record.destroyer.join();
    EXPECT_FALSE(record.passRanDuringDelivery);
    EXPECT_EQ(callbacks, 1);  // the callback after the handler ran on a live window
    EXPECT_FALSE(GLWindow::WinExist(w));
    EXPECT_EQ(GLWindow::GetCaptureEventsWindow(), nullptr);
  }
}

}  // namespace
