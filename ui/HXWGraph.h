// HXWGraph — the history graph of one row: the row's name as its title, the
// choices "24 h", "7 days" and "30 days", the value now, and the graph: the
// line of each pixel column's mean with the band of its minimum and maximum,
// or bars of the time on for a step series; the value axis in the series'
// unit, the time axis in local time, and gaps left empty, never crossed by the
// line.
//
// The window draws what it is given (history::Graph, one column per pixel of
// its plot, PlotColumns()); whoever opens it fetches and reduces the series
// off the display thread and hands the result back with SetGraph. Choosing
// another range asks for it through the range callback.
//
// Everything is laid out relative to the window's size, in the stage's
// logical pixels (drawn at the stage scale). The keyboard: Tab reaches the
// three choices, then the close mark; Space or Return picks a choice; Escape
// closes (HXWinBase).
//
// Display thread: every function (the window lock held, as in every handler
// and posted job).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "model/HistoryGraphData.h"
#include "ui/HXWinBase.h"

class HXWGraphChoice;

class HXWGraph : public HXWinBase {
 public:
  typedef void (*RangeEvent)(HXWGraph* graph, history::GraphRange range, void* user);
  static constexpr int kChoices = 3;

  HXWGraph(const wchar_t* title, int w, int h, int x, int y);

  void SetOnRange(RangeEvent fn, void* user) {
    range_ = fn;
    rangeUser_ = user;
  }
  history::GraphRange GetRange() const { return chosen_; }
  // Picks a range as a click on its choice does: the choice shows chosen, the
  // graph empties and the range callback asks for the new one.
  void Choose(history::GraphRange range);
  // The graph of the range chosen now; one of another range is ignored.
  void SetGraph(const history::Graph& graph);
  bool HasGraph() const { return hasGraph_; }
  const history::Graph& GetGraph() const { return graph_; }
  // The plot's columns, one per logical pixel across it, and the least
  // number of them between two time labels.
  int PlotColumns() const;
  int TickRoom() const;
  HXWGraphChoice* GetChoice(int i) const { return i >= 0 && i < kChoices ? choices_[i] : nullptr; }
  // The plot's rectangle in the window's pixels.
  GLRect PlotRect() const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  struct Layout {
    int pad = 0, font = 0, small = 0;
    GLRect choices, now, plot;
  };
  Layout layout() const;
  void placeChoices();
  void build();
  struct Label {
    float x, y;  // its centre, scene units
    std::wstring text;
  };

  RangeEvent range_ = nullptr;
  void* rangeUser_ = nullptr;
  history::GraphRange chosen_ = history::GraphRange::kDay;
  history::Graph graph_;
  bool hasGraph_ = false;
  bool dirty_ = true;
  std::array<HXWGraphChoice*, kChoices> choices_{};
  GLObj plotBack_, gaps_, grid_, band_, line_;
  GLText text_, small_;
  bool fontsLoaded_ = false;
  std::vector<Label> labels_;  // the axes' labels, small font
  Label now_{0, 0, L""};
};
