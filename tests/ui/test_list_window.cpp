// The window base and its list: rows stacked with alternating backgrounds, the
// close request in the title bar, the arrow of a row that opens a window, the
// pending bar, scrolling by dragging the list or turning the wheel, and the
// keyboard's focus ring, all with injected events.
#include <gtest/gtest.h>

#include <cmath>

#include "UiScene.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWScroll.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"

namespace {

using uitest::Scene;

class ListWindow : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    ASSERT_NE(Build("home.xml"), nullptr);
  }
  void TearDown() override {
    Scene::TearDown();
    clock_.Uninstall();
  }
  // A window as the menu opens it: 266 × 476 at (52, 2).
  HXWindow* Open(int iid) {
    HXWindow* w = new HXWindow(FindWindow(iid), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                               HXDEF::hxwindow_tpos, nullptr, nullptr, onReady, this, onChange, this);
    w->SetOnDestroyClick(onClose, this);
    Frames(2);
    return w;
  }
  static void onReady(void* u) { ++static_cast<ListWindow*>(u)->ready_; }
  static void onChange(HXWINDOWDESC* d, void* u) { static_cast<ListWindow*>(u)->changed_.push_back(d); }
  static void onClose(HXWinBase*, void* u) { ++static_cast<ListWindow*>(u)->closes_; }

  // Screen point of a row's middle.
  BiInt RowPoint(HXWindow* w, int row) {
    const GLRect r = w->GetList()->GetRow(row)->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  testclock::Clock clock_;
  int ready_ = 0;
  int closes_ = 0;
  std::vector<HXWINDOWDESC*> changed_;
};

TEST_F(ListWindow, RowsStackFromTheTopWithAlternatingBackgrounds) {
  HXWindow* w = Open(300);  // two rows
  HXWList* list = w->GetList();
  ASSERT_NE(list, nullptr);
  const int r = hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1);
  ASSERT_GT(r, 0);
  ASSERT_EQ(list->GetRowCount(), 2u);
  EXPECT_EQ(list->GetRow(0)->GetRect().top, 0);
  EXPECT_EQ(list->GetRow(1)->GetRect().top, r);
  EXPECT_EQ(list->GetTotalHeight(), 2 * r);
  EXPECT_EQ(ready_, 1);  // the last row reports the window ready
  // The list fills the client area.
  const GLRect c = w->GetClientArea();
  EXPECT_EQ(list->GetRect().left, c.left);
  EXPECT_EQ(list->GetRect().top, c.top);
  EXPECT_EQ(list->GetSize().x, c.right - c.left);
}

TEST_F(ListWindow, RowHeightByKind) {
  Open(300);  // loads the skin
  const int r = hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1);
  ASSERT_GT(r, 0);
  struct Case {
    int kind;
    int height;
  } cases[] = {
      {HXET_SWITCH, r},      {HXET_INFO, r},     {HXET_RGB, HXDEF::hxrgb_height},
      {HXET_CHRTHERMO, 400}, {HXET_CAMERA, 400}, {99, r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(HXWList::RowHeight(c.kind, 400), c.height);
  }
}

// Leftmost bright (title) pixel in the title bar of a window, screen x.
static int TitleLeft(const FrameImage& f, const GLRect& s, int bar) {
  for (int x = s.left + 26; x < s.right; ++x)  // right of the close mark
    for (int y = s.top + 2; y < s.top + bar - 2; ++y)
      if (f.At(x, y)[0] > 200 && f.At(x, y)[1] > 200 && f.At(x, y)[2] > 200) return x;
  return -1;
}

TEST_F(ListWindow, TitleAlignedRightUntilTheWindowIsResizedAndTheBackgroundTinted) {
  HXWindow* w = Open(300);
  const int bar = w->GetTitleBarHeight();
  w->SetTitle(L"Right", 1);
  w->SetBackColor(200, 0, 0, 255);
  Frame();
  GLRect s = w->GetScreenRect();
  FrameImage f = Read();
  EXPECT_GT(TitleLeft(f, s, bar), (s.left + s.right) / 2);
  const uint8_t* back = f.At(s.left + 100, s.bottom - 40);  // below the two rows
  EXPECT_EQ(back[0], 200);
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(w->GetBackColor(), 200u | 255u << 24);
  w->SetSize(250, 400);
  Frames(2);
  s = w->GetScreenRect();
  f = Read();
  const int left = TitleLeft(f, s, bar);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, (s.left + s.right) / 2);
}

TEST_F(ListWindow, KindsWithoutTheirElementYetAndFullWidthKinds) {
  free_menu(root_);
  ASSERT_NE(Build("kinds.xml"), nullptr);
  HXWindow* w = Open(100);
  HXWList* list = w->GetList();
  ASSERT_EQ(list->GetRowCount(), 3u);
  struct Case {
    int row;
    int height;
    bool title;
  } cases[] = {
      {0, hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1), true},  // shutter: its row and title
      {1, HXDEF::hxrgb_height, false},                                   // RGB fills its row
      {2, list->GetSize().y, false},                                     // camera: one full page
  };
  int top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    HXWElement* r = list->GetRow(c.row);
    EXPECT_EQ(r->GetSize().y, c.height);
    EXPECT_EQ(r->GetRect().top, top);
    EXPECT_EQ(r->GetTitleShown(), c.title);
    EXPECT_EQ(r->GetControl(), nullptr);  // no element class registered in this layer
    top += c.height;
  }
}

TEST_F(ListWindow, CloseRequestOnlyInsideTheTitleBar) {
  HXWindow* w = Open(300);
  const int T = w->GetTitleBarHeight();
  ASSERT_GT(T, 0);
  const GLRect s = w->GetScreenRect();
  Click(s.left + 100, s.top + T);  // first row below the bar
  EXPECT_EQ(closes_, 0);
  Click(s.left + 100, s.top + T - 1);
  EXPECT_EQ(closes_, 1);
}

TEST_F(ListWindow, RowThatOpensAWindowShowsItsArrowAndCallsChangeClick) {
  HXWindow* w = Open(100);
  HXScroller& s = w->GetList()->Scroller();
  s.JumpTo(s.Lowest());  // the last row, "Climate", comes into view
  Frames(2);
  EXPECT_TRUE(golden::MatchesGolden("ui", "window_rows_arrow", Read()));
  const BiInt p = RowPoint(w, 7);  // "Climate", opens window 300
  Click(p.x, p.y);
  ASSERT_EQ(changed_.size(), 1u);
  EXPECT_EQ(changed_[0], FindWindow(300));
  Click(RowPoint(w, 0).x, RowPoint(w, 0).y);  // a row without a window
  EXPECT_EQ(changed_.size(), 1u);
}

TEST_F(ListWindow, PendingBarUntilTheServerAnswers) {
  HXWindow* w = Open(100);
  HXData* d = FindWindow(100)->elements[6].element.data[0];  // "Reading lamp", sid 507
  const GLRect r = w->GetList()->GetRow(6)->GetScreenRect();
  auto amber = [&](const FrameImage& f) {
    const uint8_t* p = f.At(r.left, (r.top + r.bottom) / 2);
    return p[0] == 255 && p[1] == 200 && p[2] == 0;
  };
  Frame();
  EXPECT_FALSE(amber(Read()));
  d->SetDataUser(static_cast<unsigned char>(1));
  Frame();
  EXPECT_TRUE(amber(Read()));
  ServerByte(507, 1);
  Frame();
  EXPECT_FALSE(amber(Read()));
}

TEST_F(ListWindow, DragScrollsTheListAndCancelsTheRowsClick) {
  HXWindow* w = Open(100);
  HXWList* list = w->GetList();
  const int r = hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1);
  ASSERT_GT(list->GetTotalHeight(), list->GetSize().y) << "the description must overflow the window";
  const BiInt p = RowPoint(w, 6);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_TRUE(list->GetRow(6)->GetArmed());
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 5), 1);
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 20), 1);  // past the threshold: a drag
  EXPECT_FALSE(list->GetRow(6)->GetArmed());
  EXPECT_EQ(GLWindow::GetCaptureEventsWindow(), list);
  Ev()->_fireMouseMove(BiInt(p.x, p.y - 22), 1);
  const float u = 2.0f / list->GetSize().y;
  EXPECT_FLOAT_EQ(list->GetCamera()->GetPosition()[1], -22 * u);
  Frame();  // the rows follow the camera
  EXPECT_EQ(list->GetRow(6)->GetRect().top, 6 * r - 22);
  // Releasing over a row that opens a window does not open it.
  const BiInt q = RowPoint(w, 7);
  Ev()->_fireMouseMove(q, 1);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, q, 0);
  EXPECT_TRUE(changed_.empty());
  EXPECT_EQ(GLWindow::GetCaptureEventsWindow(), nullptr);
}

TEST_F(ListWindow, QuickReleaseSweepsAndAPullPastTheEndBouncesBack) {
  HXWindow* w = Open(100);
  HXWList* list = w->GetList();
  const float u = 2.0f / list->GetSize().y;
  const float lowest = list->Scroller().Lowest();
  ASSERT_LT(lowest, 0.0f);
  // Touch drag up 20 pixels, last step 6: the content keeps going 24 pixels.
  const BiInt p = RowPoint(w, 3);
  Ev()->_fireTouchDown(1, p, 0);
  Ev()->_fireTouchMove(1, BiInt(p.x, p.y - 14));
  Ev()->_fireTouchMove(1, BiInt(p.x, p.y - 20));
  Ev()->_fireTouchUp(1, BiInt(p.x, p.y - 20), 0);
  clock_.Advance(HXDEF::hxsweep_time);
  Frame();
  EXPECT_NEAR(list->GetCamera()->GetPosition()[1], -(20 + 24) * u, 1e-5);
  ASSERT_NE(list->GetScroll(), nullptr);
  EXPECT_EQ(list->GetScroll()->GetValue(), 44);
  EXPECT_TRUE(list->GetScroll()->Fading());
  // Pull down past the top: springs back to 0 within the bounce time.
  const BiInt q = RowPoint(w, 2);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, q, 0);
  Ev()->_fireMouseMove(BiInt(q.x, q.y + 100), 1);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(q.x, q.y + 100), 0);
  EXPECT_GT(list->GetCamera()->GetPosition()[1], 0.0f);
  clock_.Advance(static_cast<int>(HXDEF::hxanim_time / 6.0f));
  Frame();
  EXPECT_NEAR(list->GetCamera()->GetPosition()[1], 0.0f, 1e-6);
}

}  // namespace

namespace {

// The wheel over a row scrolls its list by the wheel step per notch, in
// proportion for a touchpad's fraction, with the drag's indicator; past the top
// it bounces back; with Ctrl held it is not the list's.
TEST_F(ListWindow, WheelOverARowScrollsTheListWithinItsBounds) {
  HXWindow* w = Open(100);
  HXWList* list = w->GetList();
  const float u = 2.0f / list->GetSize().y;
  const int step = list->Scroller().WheelStep();
  EXPECT_EQ(step, hxwin::PartHeight(HXWinBase::gWGfxData, hxwin::kRow1) / 3) << "a notch is a third of a row";
  const BiInt p = RowPoint(w, 3);
  Ev()->_fireMouseWheel(p, 0, -1.0f, 0);
  Ev()->_fireMouseWheel(p, 0, -0.5f, 0);
  EXPECT_NEAR(list->GetCamera()->GetPosition()[1], -1.5f * step * u, 1e-5);
  ASSERT_NE(list->GetScroll(), nullptr);
  EXPECT_EQ(list->GetScroll()->GetValue(), static_cast<int>(std::lround(1.5f * step)));
  EXPECT_TRUE(list->GetScroll()->Fading());
  EXPECT_TRUE(changed_.empty());

  Ev()->_fireMouseWheel(p, 0, 1.0f, vKEY::vKM_CONTROL);
  EXPECT_NEAR(list->GetCamera()->GetPosition()[1], -1.5f * step * u, 1e-5);

  Ev()->_fireMouseWheel(p, 0, 5.0f, 0);
  EXPECT_GT(list->GetCamera()->GetPosition()[1], 0.0f) << "a notch past the top";
  clock_.Advance(static_cast<int>(HXDEF::hxanim_time / 6.0f));
  Frame();
  EXPECT_NEAR(list->GetCamera()->GetPosition()[1], 0.0f, 1e-6);
}

// The keyboard in a window: Tab reaches the row that opens a window (scrolling
// it into sight) and then the close mark; Return opens as a click does, Space
// on the close mark and Escape close as the title bar does.
TEST_F(ListWindow, KeyboardRingReachesRowsAndTheCloseMark) {
  Ev()->SetKeyDownEvent([](unsigned long code, const char*, const wchar_t* w, long mods,
                           void*) { return hxkeynav::KeyDown(code, w, mods); },
                        nullptr);
  Ev()->SetKeyUpEvent([](unsigned long code, const char*, const wchar_t* w, long mods,
                         void*) { return hxkeynav::KeyUp(code, w, mods); },
                      nullptr);
  HXWindow* w = Open(100);
  HXWList* list = w->GetList();
  EXPECT_EQ(hxkeynav::Focused(), nullptr) << "a window opens with nothing focused";
  Key(vKEY::vK_TAB);
  EXPECT_EQ(hxkeynav::Focused(), list->GetRow(7)) << "the only row that acts: it opens a window";
  Frame();
  const GLRect row = list->GetRow(7)->GetScreenRect(), all = list->GetScreenRect();
  EXPECT_LE(row.bottom, all.bottom) << "scrolled into sight";
  Key(vKEY::vK_RETURN, L'\r');
  ASSERT_EQ(changed_.size(), 1u);
  EXPECT_EQ(changed_[0], FindWindow(300));

  Key(vKEY::vK_TAB);
  EXPECT_TRUE(hxkeynav::CloseMarkFocused());
  Key(vKEY::vK_SPACE, L' ');
  EXPECT_EQ(closes_, 1);
  Key(vKEY::vK_ESCAPE);
  EXPECT_EQ(closes_, 2);
  Ev()->SetKeyDownEvent(nullptr, nullptr);
  Ev()->SetKeyUpEvent(nullptr, nullptr);
  hxkeynav::Reset();
}

}  // namespace
