// The history graph as a user opens it: the demo chosen on the welcome
// window, Heating opened from the menu, and a long press on the "Outside"
// row (parameter 604). The history file is filled by the test beforehand with
// a known day of outside temperatures that has a gap, and the graph ends at a
// fixed time, so its picture is the same on every run. Built once per window
// size and scale (tests/e2e/CMakeLists.txt).
#include "e2e/E2EProgram.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/HXGraphShow.h"
#include "app/HXHistory.h"
#include "history/HistoryGraph.h"
#include "history/HistoryStore.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWElement.h"
#include "ui/HXWGraph.h"
#include "ui/HXWGraphChoice.h"
#include "ui/HXWList.h"

#define GraphDemo OXA_GRAPH_TEST  // one test name per size

namespace {

using e2e::WaitFor;
using history::kHourMs;
using history::kMinuteMs;

int64_t realNow() {
  return static_cast<int64_t>(std::time(nullptr)) * 1000;
}

// Noon (UTC) three days ago: old enough that the file has folded the day into
// five-minute buckets, as it does with every day older than two days, and the
// same time of day on every run.
int64_t fixedNow() {
  const int64_t day = history::kDayMs;
  return (realNow() / day - 3) * day + 12 * kHourMs;
}

// A mild winter day: coldest before dawn, warmest after noon, a small ripple.
double outside(int64_t t) {
  const double hours = static_cast<double>(t % history::kDayMs) / kHourMs;
  const double v = 6.0 + 3.5 * std::sin((hours - 9.0) / 24.0 * 2 * M_PI) + 0.5 * std::sin(t / (17.0 * kMinuteMs));
  return std::round(v * 10) / 10;
}

class GraphDemo : public e2e::Program {
 protected:
  void SetUp() override {
    // The time axis in a zone the reference image was made in.
    setenv("TZ", "UTC", 1);
    tzset();
    Program::SetUp();
    if (HasFatalFailure()) return;
    hx_graph_set_clock(&fixedNow);
  }
  void TearDown() override {
    hx_graph_set_clock(nullptr);
    hxhistory::Stop();
    Program::TearDown();
  }

  // Two spans of the demo with a three-hour gap between them (the program
  // was not running), a reading every two minutes in each.
  void FillHistory() {
    history::Store store;
    std::string note;
    ASSERT_TRUE(store.Open(work_ + hxhistory::kFileName, &note)) << note;
    const int64_t now = fixedNow();
    const int64_t spans[2][2] = {{now - 26 * kHourMs, now - 10 * kHourMs}, {now - 7 * kHourMs, now}};
    history::SeriesInfo series;
    series.key = {"demo", 604, HXET_INFO};
    series.unit = "°C";
    for (const auto& s : spans) {
      std::vector<history::Change> changes;
      for (int64_t t = s[0]; t <= s[1]; t += 2 * kMinuteMs) {
        history::Change c;
        c.series = series;
        c.t = t;
        c.value = outside(t);
        changes.push_back(c);
      }
      ASSERT_GT(store.WriteBatch(changes, "demo", 0, s[0], s[1]), 0);
    }
    store.Maintain(realNow(), history::kDefaultCapBytes);
  }

  static HXWElement* Row(const wchar_t* name) {
    HXWindow* w = HXMenu::gWin;
    if (!w || !w->GetList()) return nullptr;
    for (size_t i = 0; i < w->GetList()->GetRowCount(); ++i) {
      HXWElement* r = w->GetList()->GetRow(i);
      if (r && r->GetCreated() && r->GetListElement() && std::wstring(name) == r->GetListElement()->name) return r;
    }
    return nullptr;
  }

  // A frame once two in a row are the same: nothing on it still moves.
  static FrameImage Settled() {
    FrameImage f = e2e::Display::Get().NextFrame();
    for (int i = 0; i < 50; ++i) {
      FrameImage next = e2e::Display::Get().NextFrame();
      const bool same = next.rgba == f.rgba;
      f = std::move(next);
      if (same) break;
    }
    return f;
  }
  std::string Size() const { return std::to_string(e2e::kStageW) + "x" + std::to_string(e2e::kStageH); }
};

}  // namespace

TEST_F(GraphDemo, ALongPressOnOutsideOpensItsGraph) {
  FillHistory();
  if (HasFatalFailure()) return;
  hxhistory::Start(work_);
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, HXSettings()));  // the welcome window
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; }));
  ClickWindow(e2e::Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
  HXMenu* menu = WaitMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickIcon(menu, 1));  // Heating
  ASSERT_TRUE(WaitFor([&] { return e2e::WindowIn(menu) && Row(L"Outside"); }));

  EXPECT_EQ(hxhistory::FilePath(), work_ + hxhistory::kFileName);
  // Pressed on the row's title and held: the graph opens while the press
  // lasts, and the release opens nothing else.
  const BiInt at = e2e::Locked([] {
    const GLRect r = Row(L"Outside")->GetScreenRect();
    return BiInt(r.left + 30, (r.top + r.bottom) / 2);
  });
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, at, 0);
  ASSERT_TRUE(WaitFor([] {
    HXWGraph* g = hx_graph_window();
    return g && g->GetCreated() && g->HasGraph();
  })) << "no graph opened while the press was held";
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, at, 0);
  ASSERT_TRUE(e2e::DisplayCaughtUp());

  // What the graph holds: the day's values in °C, the gap left empty and
  // never joined across, the value at the end of the day.
  e2e::Locked([] {
    HXWGraph* g = hx_graph_window();
    EXPECT_EQ(g->GetTitle(), L"Outside");
    const history::Graph& d = g->GetGraph();
    EXPECT_EQ(d.unit, "°C");
    const int n = static_cast<int>(d.columns.size());
    EXPECT_EQ(n, g->PlotColumns());
    int gaps = 0, pieces = 0;
    for (int c = 0; c < n; ++c) {
      if (d.columns[c].gap) ++gaps;
      if (!d.columns[c].gap && !d.columns[c].joins) ++pieces;
    }
    EXPECT_NEAR(gaps, n * 3 / 24, 2) << "three hours of the day are a gap";
    EXPECT_EQ(pieces, 2) << "the line runs in two pieces, one each side of the gap";
    EXPECT_EQ(d.currentText, history::FormatValue(outside(fixedNow()), 0.1, "°C"));
    return 0;
  });
  const FrameImage day = Settled();
  ASSERT_FALSE(day.Empty());
  EXPECT_TRUE(golden::MatchesGolden("app", "graph_outside_day_" + Size(), day, 12));

  // The keyboard: Tab reaches the choices first; Space picks "7 days".
  for (int i = 0; i < 2; ++i) {
    Ev()->_fireKeyDown(vKEY::vK_TAB, nullptr, L"");
    Ev()->_fireKeyUp(vKEY::vK_TAB, nullptr, L"");
  }
  Ev()->_fireKeyDown(vKEY::vK_SPACE, nullptr, L" ");
  Ev()->_fireKeyUp(vKEY::vK_SPACE, nullptr, L" ");
  ASSERT_TRUE(WaitFor([] {
    HXWGraph* g = hx_graph_window();
    return g && g->GetRange() == history::GraphRange::kWeek && g->HasGraph();
  })) << "Space on the second choice did not show the week";
  EXPECT_TRUE(e2e::Locked([] { return hx_graph_window()->GetChoice(1)->GetChosen(); }));
  if (const char* dir = std::getenv("OXA_GALLERY_DIR")) {
    // scripts/gallery.sh: the week as well, to look at.
    std::string error;
    EXPECT_TRUE(SavePng(Settled(), std::string(dir) + "/graph_outside_week_" + Size() + ".png", &error)) << error;
  }

  // Escape closes it; the Heating window is there again.
  Ev()->_fireKeyDown(vKEY::vK_ESCAPE, nullptr, L"");
  Ev()->_fireKeyUp(vKEY::vK_ESCAPE, nullptr, L"");
  ASSERT_TRUE(WaitFor([] { return hx_graph_window() == nullptr; }));
  EXPECT_TRUE(e2e::Locked([] { return HXMenu::gWin != nullptr; }));

  // H on the focused "Outside" row opens its graph too: Tab reaches the row
  // (its value takes no focus of its own).
  bool focused = false;
  for (int i = 0; i < 12 && !focused; ++i) {
    Ev()->_fireKeyDown(vKEY::vK_TAB, nullptr, L"");
    Ev()->_fireKeyUp(vKEY::vK_TAB, nullptr, L"");
    ASSERT_TRUE(e2e::DisplayCaughtUp());
    focused = e2e::Locked([] { return hxkeynav::Focused() == Row(L"Outside"); });
  }
  ASSERT_TRUE(focused) << "Tab never reached the Outside row";
  Ev()->_fireKeyDown(0, nullptr, L"h");
  Ev()->_fireKeyUp(0, nullptr, L"h");
  ASSERT_TRUE(WaitFor([] {
    HXWGraph* g = hx_graph_window();
    return g && g->HasGraph() && g->GetTitle() == L"Outside";
  })) << "H on the focused row opened no graph";
}
