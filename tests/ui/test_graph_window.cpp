// The graph window draws what it is given: a step series as bars of the time
// on, gaps left empty, and the choices that ask for another range.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiScene.h"
#include "support/GoldenImage.h"
#include "ui/HXWGraph.h"
#include "ui/HXWGraphChoice.h"

namespace {

using uitest::Scene;

class GraphWindow : public Scene {
 protected:
  HXWGraph* Open() {
    auto* g = new HXWGraph(L"Boiler", HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                           HXDEF::hxwindow_tpos);
    g->SetOnRange(
        [](HXWGraph*, history::GraphRange r, void* user) { static_cast<GraphWindow*>(user)->asked_.push_back(r); },
        this);
    Frames(2);
    return g;
  }
  // A day of a boiler: off, a gap of a fifth of the day, then bars of one
  // eighth, one half and all of each column's time, by turns.
  static history::Graph Boiler(int n) {
    history::Graph g;
    g.step = true;
    g.lo = 0;
    g.hi = 1;
    g.columns.resize(n);
    for (int c = 0; c < n; ++c) {
      history::GraphColumn& col = g.columns[c];
      col.gap = c >= n / 5 && c < 2 * n / 5;
      if (col.gap) continue;
      col.joins = c > 0 && !g.columns[c - 1].gap;
      col.on = c < n / 5 ? 0.0 : (c / 8) % 3 == 0 ? 0.125 : (c / 8) % 3 == 1 ? 0.5 : 1.0;
      col.last = col.on > 0 ? 1 : 0;
    }
    g.valueTicks = {{0, "0 %"}, {0.5, "50 %"}, {1, "100 %"}};
    g.timeTicks = {{0, n * 0.25, "06:00"}, {0, n * 0.5, "12:00"}, {0, n * 0.75, "18:00"}};
    g.hasCurrent = true;
    g.current = 1;
    g.currentText = "on";
    return g;
  }
  // The frame's pixel at column c of the plot, `up` of the way from its floor.
  const uint8_t* PlotAt(const FrameImage& f, HXWGraph* g, int c, double up) {
    const GLRect w = g->GetScreenRect(), p = g->PlotRect();
    const int y = w.top + p.bottom - 1 - static_cast<int>(up * (p.bottom - p.top));
    return f.At(w.left + p.left + c, y);
  }
  std::vector<history::GraphRange> asked_;
};

bool Near(const uint8_t* px, int r, int g, int b) {
  return px && std::abs(px[0] - r) <= 8 && std::abs(px[1] - g) <= 8 && std::abs(px[2] - b) <= 8;
}

}  // namespace

TEST_F(GraphWindow, StepSeriesAreBarsOfTimeOnAndGapsStayEmpty) {
  HXWGraph* g = Open();
  const int n = g->PlotColumns();
  ASSERT_GT(n, 100);
  g->SetGraph(Boiler(n));
  Frame();
  const FrameImage f = Read();
  EXPECT_TRUE(golden::MatchesGolden("ui", "graph_step_bars", f));
  const int full = 2 * n / 5 + 16 + 2, half = 2 * n / 5 + 8 + 2;  // well inside a run of columns
  int fullColumn = full, halfColumn = half;
  while (Boiler(n).columns[fullColumn].on != 1.0) ++fullColumn;
  while (Boiler(n).columns[halfColumn].on != 0.5) ++halfColumn;
  // Accent up to the share on, plot background above it; nothing in the gap.
  EXPECT_TRUE(Near(PlotAt(f, g, fullColumn, 0.9), 0x32, 0xA0, 0xFF));
  EXPECT_TRUE(Near(PlotAt(f, g, halfColumn, 0.3), 0x32, 0xA0, 0xFF));
  EXPECT_FALSE(Near(PlotAt(f, g, halfColumn, 0.7), 0x32, 0xA0, 0xFF));
  EXPECT_TRUE(Near(PlotAt(f, g, n / 5 + 3, 0.3), 24, 24, 28)) << "the gap is drawn as the gap's shade alone";
  EXPECT_TRUE(Near(PlotAt(f, g, 3, 0.3), 38, 40, 46)) << "off: the plot's background";
}

TEST_F(GraphWindow, AChoiceAsksForItsRangeAndAnAnswerForAnotherIsDropped) {
  HXWGraph* g = Open();
  HXWGraphChoice* month = g->GetChoice(2);
  ASSERT_NE(month, nullptr);
  const GLRect r = month->GetScreenRect();
  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Frame();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], history::GraphRange::kMonth);
  EXPECT_TRUE(month->GetChosen());
  EXPECT_FALSE(g->GetChoice(0)->GetChosen());
  history::Graph day = Boiler(g->PlotColumns());
  day.range = history::GraphRange::kDay;
  g->SetGraph(day);  // the answer to the range left
  EXPECT_FALSE(g->HasGraph());
  day.range = history::GraphRange::kMonth;
  g->SetGraph(day);
  EXPECT_TRUE(g->HasGraph());
}
