#include "app/HXGraphShow.h"

#include <chrono>
#include <string>

#include "app/HXHistory.h"
#include "app/HXIOWorker.h"
#include "app/HXShell.h"
#include "history/HistoryGraph.h"
#include "history/HistorySample.h"
#include "history/HistoryStore.h"
#include "model/HXDEF.h"
#include "model/HXInterface.h"
#include "model/vglobe.h"
#include "ui/HXMenu.h"
#include "ui/HXWGraph.h"
#include "ui/HXWGraphOpen.h"
#include "ui/HXWindow.h"

namespace {

hxshell::WinHandle<HXWGraph> gGraph;
int64_t (*gClock)() = nullptr;

int64_t nowMs() {
  if (gClock) return gClock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The series a graph shows: the server whose values are shown now, the
// row's parameter and its element kind.
struct Series {
  std::string server, file;
  int sid = 0;
  HXELEMENTTYPE kind = HXET_INFO;
};

// The value held when the range begins may have been recorded well before
// it: an hour's margin finds it in the finest tier that holds that time.
constexpr int64_t kLeadMs = history::kHourMs;

history::Graph read(const Series& s, history::GraphRange range, int64_t to, int columns, int room) {
  history::GraphInput in;
  const int64_t from = to - history::RangeMs(range);
  history::Store store;
  std::string error;
  if (!s.file.empty() && store.OpenForReading(s.file, &error)) {
    const history::SeriesKey key{s.server, s.sid, static_cast<int>(s.kind)};
    for (const history::SeriesInfo& info : store.SeriesOf(s.server, s.sid))
      if (info.key.kind == key.kind) {
        in.step = info.step;
        in.unit = info.unit;
      }
    in.points = store.Points(key, from - kLeadMs, to);
    in.spans = store.Spans(s.server, from - kLeadMs, to);
  } else {
    in.step = history::IsStepKind(s.kind);
  }
  return history::Reduce(in, range, to, columns, room);
}

void query(HXWGraph* w, const Series& s, history::GraphRange range) {
  const uint64_t id = w->Id();
  const int columns = w->PlotColumns(), room = w->TickRoom();
  const int64_t to = nowMs();
  hxio::Run([id, s, range, to, columns, room] {
    history::Graph g = read(s, range, to, columns, room);
    hxshell::OnDisplay([id, g = std::move(g)] {
      if (auto* w = dynamic_cast<HXWGraph*>(GLWindow::gWinMng.Find(id))) w->SetGraph(g);
    });
  });
}

// Each graph window's series, while it is open.
struct Open {
  Series series;
};

void onRange(HXWGraph* w, history::GraphRange range, void* user) {
  query(w, static_cast<Open*>(user)->series, range);
}

void onClose(HXWinBase*, void*) {
  hxshell::DestroyAndClear(gGraph);
}

void onDestroy(GLWindow*, void* user) {
  delete static_cast<Open*>(user);
}

bool hasHistory(const HXLISTELEMENT* row, void*) {
  const HXELEMENTDATA& e = row->element;
  if (e.sid <= 0) return false;
  switch (e.type) {
    case HXET_SLIDER:
    case HXET_THERMO:
    case HXET_TUNER:
    case HXET_INFO:
      return true;
    default:
      return history::IsStepKind(e.type);
  }
}

void open(const HXLISTELEMENT* row, void*) {
  hxshell::DestroyAndClear(gGraph);
  // Over the window the row is in, at its place and size.
  int x = HXDEF::hxwindow_lpos, y = HXDEF::hxwindow_tpos, w = HXDEF::hxwindow_wsize, h = HXDEF::hxwindow_hsize;
  if (HXWindow* win = HXMenu::gWin) {
    const GLRect r = win->GetScreenRect();
    if (r.right > r.left && r.bottom > r.top) x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
  }
  auto* open = new Open;
  open->series.server = hxhistory::Server();
  // The demo's values are kept under "demo", whatever the session says now.
  if (open->series.server.empty() && vglobe::gdemo) open->series.server = "demo";
  open->series.file = hxhistory::FilePath();
  open->series.sid = row->element.sid;
  open->series.kind = row->element.type;
  HXWGraph* g = new HXWGraph(row->name, w, h, x, y);
  g->SetOnDestroyClick(&onClose, nullptr);
  g->SetDestroyEvent(&onDestroy, open);
  g->SetOnRange(&onRange, open);
  gGraph = g;
  // The first range once the window is made: its plot's width is known then.
  g->SetCreateEvent(
      [](GLWindow* w, GLCamera*, void* user) {
        auto* graph = static_cast<HXWGraph*>(w);
        graph->Choose(graph->GetRange());
        (void)user;
      },
      nullptr);
}

}  // namespace

void hx_graph_install() {
  hxgraph::Hook hook;
  hook.has = &hasHistory;
  hook.open = &open;
  hxgraph::SetHook(hook);
}

HXWGraph* hx_graph_window() {
  return hxshell::Live(gGraph);
}

void hx_graph_set_clock(int64_t (*now)()) {
  gClock = now;
}
