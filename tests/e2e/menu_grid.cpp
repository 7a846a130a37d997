// The main menu on every shape of stage: a column on a portrait stage, a grid
// of as many columns as fit on a landscape or large one, the icons in reading
// order. Built once per window size (tests/e2e/CMakeLists.txt); each program
// looks its size up in the table below. Checked on frames and through
// injected clicks, keys and the wheel: every icon is drawn where a click
// picks it and opens its own window, the keyboard goes in reading order and
// reaches the settings button, the narrowed strip and the way back to the
// grid, a stage laid out anew, and a menu longer than the stage (scrolling,
// its marks, the wheel).
#include "e2e/E2EProgram.h"

#include <set>

#include "app/HXStage.h"
#include "ui/HXMBack.h"
#include "ui/HXMIcon.h"

#define MenuGrid OXA_MENU_GRID  // one test name per size

namespace {

using e2e::Locked;
using e2e::WaitFor;

// Columns of the demo's ten icons and of eighty (which never fit the stage).
struct Shape {
  int w, h;
  int demoColumns;
  int manyColumns;
};
constexpr Shape kShapes[] = {
    {320, 480, 1, 1},      // portrait: the column, as always
    {480, 800, 1, 1},      // the big portrait stage: the column
    {800, 480, 5, 7},      // 7 fit: ten icons in two rows of five; eighty in 12 rows of 7
    {1024, 600, 5, 9},     // 9 fit: two rows of five; eighty in 9 rows of 9
    {1920, 1080, 10, 10},  // big icons, 11 fit: one row of ten; eighty in 8 rows of 10
};

const Shape* ThisShape() {
  for (const Shape& s : kShapes)
    if (s.w == e2e::kStageW && s.h == e2e::kStageH) return &s;
  return nullptr;
}

bool Accent(const uint8_t* p) {
  return p[2] > 200 && p[0] < 90 && p[1] > 120 && p[1] < 200;
}
bool Bright(const uint8_t* p) {
  return p[0] > 170 && p[1] > 170 && p[2] > 170;
}

// Pixels of `r` (screen) that pass `is`.
template <typename F>
int Count(const FrameImage& f, const GLRect& r, F is) {
  int n = 0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, f.height); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, f.width); ++x) n += is(f.At(x, y));
  return n;
}

class MenuGrid : public e2e::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    shape_ = ThisShape();
    ASSERT_NE(shape_, nullptr) << "no row of the table for this stage";
  }
  HXMenu* OpenDemo() {
    HXMenu* menu = OpenDemoMenu();
    return menu && WaitFor([&] { return Plain(menu); }) ? menu : nullptr;
  }
  static bool Plain(HXMenu* menu) {
    return GLWindow::WinExist(menu) && menu->GetCreated() && menu->GetIconCount() > 0 && !HXMenu::gWin &&
           !HXMenu::gMenu && !menu->Animating() && menu->TitlesShown();
  }
  void Key(unsigned long code, long mods = 0) {
    Ev()->_fireKeyDown(code, nullptr, L"", mods);
    Ev()->_fireKeyUp(code, nullptr, L"", mods);
    ASSERT_TRUE(e2e::DisplayCaughtUp()) << "the key was not dispatched";
  }
  static FrameImage RestFrame() {
    EXPECT_TRUE(e2e::Display::Get().Rest());
    return e2e::Display::Get().NextFrame();
  }
  // Icon i's cell on screen.
  static GLRect Cell(HXMenu* menu, int i) {
    return Locked([&] {
      const GLRect r = menu->GetScreenRect(), k = menu->IconRect(size_t(i));
      return GLRect{r.left + k.left, r.top + k.top, r.left + k.right, r.top + k.bottom};
    });
  }
  const Shape* shape_ = nullptr;
};

}  // namespace

// The plain menu: its columns, every icon drawn in the cell a click picks,
// and that click opens the icon's own window or submenu; back again, the
// same grid stands as before.
TEST_F(MenuGrid, EveryIconIsDrawnWhereAClickPicksIt) {
  HXMenu* menu = OpenDemo();
  ASSERT_NE(menu, nullptr);
  const int n = Locked([&] { return int(menu->GetIconCount()); });
  ASSERT_EQ(n, 10);
  EXPECT_EQ(Locked([&] { return menu->Columns(); }), shape_->demoColumns);
  if (shape_->demoColumns > 1) {
    // The grid fills the stage: it spans nearly its width, clear of the
    // settings button's corner, and shows every icon.
    const GLRect r = Locked([&] { return menu->GetScreenRect(); });
    EXPECT_GE(r.right - r.left, e2e::kStageW * 8 / 10);
    EXPECT_GE(r.left, Locked([] { return HXDEF::hxsize_left; }));
    EXPECT_FALSE(Locked([&] { return menu->MoreBelow() || menu->MoreAbove(); }));
  } else {
    EXPECT_EQ(Locked([&] { return menu->GetSize().x; }), Locked([] { return HXDEF::hxicon_width; }));
  }
  const FrameImage plain = RestFrame();
  ASSERT_FALSE(plain.Empty());
  std::set<int> lefts;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE("icon " + std::to_string(i));
    const GLRect c = Cell(menu, i);
    if (c.top < 0 || c.bottom > e2e::kStageH) continue;  // a portrait column's icons past the view
    lefts.insert(c.left);
    // The picture's light strokes and the title are in the middle of the cell.
    const int mid = (c.left + c.right) / 2, half = Locked([] { return HXDEF::hxicon_width; }) / 2;
    EXPECT_GT(Count(plain, GLRect{mid - half, c.top, mid + half, c.bottom}, Bright), 40) << "nothing drawn in the cell";
  }
  EXPECT_EQ(int(lefts.size()), shape_->demoColumns);

  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE("icon " + std::to_string(i));
    HXICONDESC* d = Locked([&] { return menu->GetIcon(size_t(i))->GetDesc(); });
    if (!d->window && !d->submenu) continue;  // a command icon opens nothing
    ASSERT_TRUE(ClickIcon(menu, i));
    ASSERT_TRUE(WaitFor([&] {
      return !menu->Animating() && (d->window ? e2e::WindowIn(menu) : HXMenu::gMenu && !HXMenu::gMenu->Animating());
    })) << "nothing opened";
    if (d->window) {
      EXPECT_EQ(Locked([] { return HXMenu::gWin->GetDesc(); }), d->window);
    } else {
      EXPECT_EQ(Locked([] { return HXMenu::gMenu->GetMenuDesc(); }), d->submenu);
    }
    // The strip is the narrowed column, whatever the plain menu was.
    EXPECT_EQ(Locked([&] { return menu->Columns(); }), 1);
    EXPECT_EQ(Locked([&] { return menu->GetScreenRect().left; }), 0);
    ClickWindow(Locked([&] { return static_cast<GLWindow*>(menu->GetBack()); }));
    ASSERT_TRUE(WaitFor([&] { return Plain(menu); }));
    EXPECT_EQ(Locked([&] { return menu->Columns(); }), shape_->demoColumns);
  }
  // A column was scrolled to reach its lower icons: back to its top.
  const BiInt over = Locked([&] { return e2e::Centre(menu); });
  for (int i = 0; i < 100 && Locked([&] { return menu->MoreAbove(); }); ++i) {
    Ev()->_fireMouseWheel(over, 0, 1.0f, 0);
    ASSERT_TRUE(e2e::DisplayCaughtUp());
  }
  ASSERT_TRUE(WaitFor([&] { return Plain(menu); }));
  const FrameImage back = RestFrame();
  EXPECT_LT(e2e::DifferingPixels(plain, back), plain.width * plain.height / 200) << "the menu came back otherwise";

  // Laid out anew (a resize to the same size, a new scale), the same grid.
  GLWindow::gWinMng.Post([] { hx_relayout_stage(true); });
  ASSERT_TRUE(WaitGone(menu, 10000));
  HXMenu* now = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    now = hxshell::Live(hxshell::TheShell().menu);
    return now && now->GetCreated() && Plain(now);
  }));
  EXPECT_EQ(Locked([&] { return now->Columns(); }), shape_->demoColumns);
  const FrameImage again = RestFrame();
  EXPECT_LT(e2e::DifferingPixels(plain, again), plain.width * plain.height / 200) << "the new layout differs";
}

// Tab goes over the icons in reading order, then to the settings button;
// the arrows go an icon (Left, Right) or a row (Up, Down) in the grid; the
// ring shows on the focused icon's cell only.
TEST_F(MenuGrid, TheKeyboardGoesInReadingOrder) {
  HXMenu* menu = OpenDemo();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return HXMSettings::Find() != nullptr; }));
  const int n = Locked([&] { return int(menu->GetIconCount()); });
  const int cols = shape_->demoColumns;
  for (int i = 0; i < n; ++i) {
    Key(vKEY::vK_TAB);
    ASSERT_EQ(Locked([&] { return menu->KeyFocus(); }), i);
  }
  Key(vKEY::vK_TAB);
  EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), n) << "the settings button comes after the last icon";
  EXPECT_TRUE(Locked([] { return HXMSettings::Find()->GetKeyRing(); }));

  Key(vKEY::vK_HOME);
  ASSERT_EQ(Locked([&] { return menu->KeyFocus(); }), 0);
  {
    const FrameImage f = RestFrame();
    EXPECT_GT(Count(f, Cell(menu, 0), Accent), 20) << "no ring on the first icon";
    if (cols > 1) {
      EXPECT_EQ(Count(f, Cell(menu, 1), Accent), 0) << "a ring on the second icon";
    }
  }
  struct Step {
    unsigned long key;
    int from, to;
  };
  std::vector<Step> steps;
  if (cols > 1) {
    steps = {{vKEY::vK_RIGHT, 0, 1}, {vKEY::vK_LEFT, 1, 0}, {vKEY::vK_LEFT, 0, 0}, {vKEY::vK_RIGHT, n - 1, n - 1}};
    if (n > cols) steps.insert(steps.end(), {{vKEY::vK_DOWN, 1, 1 + cols}, {vKEY::vK_UP, 1 + cols, 1}});
    steps.push_back({vKEY::vK_UP, 1, 1});  // the first row: nowhere up
  } else {
    steps = {{vKEY::vK_DOWN, 0, 1}, {vKEY::vK_UP, 1, 0}};
  }
  for (const Step& s : steps) {
    SCOPED_TRACE("key " + std::to_string(s.key) + " from " + std::to_string(s.from));
    // Tab from the one before (the last: Shift+Tab from the settings button).
    Key(vKEY::vK_HOME);
    for (int i = 0; i < s.from; ++i) Key(vKEY::vK_TAB);
    ASSERT_EQ(Locked([&] { return menu->KeyFocus(); }), s.from);
    Key(s.key);
    EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), s.to);
  }
  if (cols > 1 && n > cols) {
    // The ring follows to the second row.
    Key(vKEY::vK_HOME);
    Key(vKEY::vK_DOWN);
    const FrameImage f = RestFrame();
    EXPECT_GT(Count(f, Cell(menu, cols), Accent), 20) << "no ring on the second row's first icon";
    EXPECT_EQ(Count(f, Cell(menu, 0), Accent), 0);
  }
  // Return on a focused icon opens it, as a click does.
  Key(vKEY::vK_HOME);
  for (int i = 0; i < 1; ++i) Key(vKEY::vK_TAB);  // Heating
  Key(vKEY::vK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); })) << "Return opened nothing";
  EXPECT_EQ(Locked([&] { return HXMenu::gWin->GetDesc(); }),
            Locked([&] { return menu->GetIcon(1)->GetDesc()->window; }));
}

// More icons than the stage holds: the grid scrolls with the wheel, a mark
// says where icons continue, the last one opens its window, and back from it
// the menu stands where it was scrolled to.
TEST_F(MenuGrid, AMenuLongerThanTheStageScrolls) {
  StartSim(OXA_E2E_DIR "/many_icons.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Plain(menu); }));
  EXPECT_EQ(Locked([&] { return menu->Columns(); }), shape_->manyColumns);
  ASSERT_TRUE(Locked([&] { return menu->MoreBelow(); }));
  const BiInt over = Locked([&] { return e2e::Centre(menu); });
  for (int i = 0; i < 1000 && Locked([&] { return menu->MoreBelow(); }); ++i) {
    Ev()->_fireMouseWheel(over, 0, -1.0f, 0);
    ASSERT_TRUE(e2e::DisplayCaughtUp());
  }
  ASSERT_TRUE(WaitFor([&] { return !menu->Animating(); }));
  EXPECT_FALSE(Locked([&] { return menu->MoreBelow(); })) << "the wheel never reached the end";
  EXPECT_TRUE(Locked([&] { return menu->MoreAbove(); }));
  const FrameImage f = RestFrame();
  EXPECT_GT(Count(f, GLRect{f.width / 2 - 6, 0, f.width / 2 + 6, 24}, Accent), 0) << "no mark at the top";
  // The last icon is in view at the bottom, drawn where a click picks it.
  const GLRect last = Cell(menu, 79);
  EXPECT_LE(last.bottom, e2e::kStageH + 1);
  EXPECT_GT(Count(f, last, Bright), 40);
  const float scrolled = Locked([&] { return menu->Scroller().CameraY(); });
  ASSERT_TRUE(ClickIcon(menu, 79));
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu); })) << "the last icon opened nothing";
  EXPECT_EQ(Locked([] { return HXMenu::gWin->GetDesc()->iid; }), 200);
  ClickWindow(Locked([&] { return static_cast<GLWindow*>(menu->GetBack()); }));
  ASSERT_TRUE(WaitFor([&] { return Plain(menu); }));
  EXPECT_FLOAT_EQ(Locked([&] { return menu->Scroller().CameraY(); }), scrolled);
  // Home brings the first icon back into view (the keyboard scrolls too).
  Key(vKEY::vK_HOME);
  ASSERT_TRUE(WaitFor([&] { return !menu->Animating(); }));
  EXPECT_FALSE(Locked([&] { return menu->MoreAbove(); }));
}
