// What a screen reader that listens costs the display thread: a window of
// forty dimmer rows with one dimmer dragged (a frame that changes every
// time), drawn alone (/0) and with the accessible tree built as the program
// builds it while a reader listens (/1: one tree per kTreeDelayMs, so one
// every second frame at 60 frames a second, counted here every second
// frame, more often than in the program) and compared with the last one (the
// accessibility thread's part, counted here on the same thread). "x_alone"
// is the ratio of /1 to /0 of the same run.
//   xvfb-run -a -s "-screen 0 1024x768x24" env LIBGL_ALWAYS_SOFTWARE=1 build/bin/bench_access_frame_cost
#include "RowWindowBench.h"
#include "access/AccessBuild.h"
#include "access/AccessDiff.h"
#include "elements/HXSlider.h"
#include "ui/HXWElement.h"

namespace {

double gAlone = 0.0;

void BM_DragFrame(benchmark::State& state) {
  rowbench::Stage& s = rowbench::stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  const bool listening = state.range(0) != 0;
  const std::string xml = rowbench::fortyRows("slider", "Forty dimmers", "Dimmer");
  HXMENUDESC* root = hx_build_tree(xml.c_str());
  HXWindow* w = new HXWindow(root->icons[0].window, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                             HXDEF::hxwindow_tpos, nullptr, nullptr);
  s.Frame();
  s.Frame();
  HXSlider* slider = dynamic_cast<HXSlider*>(w->GetList()->GetRow(1)->GetControl());
  if (!slider) {
    state.SkipWithError("no slider");
  } else {
    const GLRect r = slider->GetScreenRect();
    GLEventMng* ev = s.env->GetEventManager();
    BiInt p(r.left + slider->GrabWidth() / 2, (r.top + r.bottom) / 2);
    int dir = 1;
    ev->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
    const a11y::AccessNames names{"oxa remote", "oxa remote"};
    a11y::AccessTree last = a11y::BuildTree(names, nullptr);
    size_t nodes = last.nodes.size(), events = 0;
    uint64_t frame = 0;
    const double start = rowbench::cpuSeconds();
    for (auto _ : state) {
      p.x += dir * 3;
      if (p.x <= r.left || p.x >= r.right) dir = -dir;
      ev->_fireMouseMove(p, 1);
      s.Frame();
      if (listening && (++frame % 2) == 0) {
        a11y::AccessTree now = a11y::BuildTree(names, nullptr);
        events += a11y::Diff(last, now).size();
        nodes = now.nodes.size();
        last = std::move(now);
      }
    }
    const double perFrame = (rowbench::cpuSeconds() - start) / double(state.iterations());
    ev->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
    state.counters["cpu_us_per_frame"] = perFrame * 1e6;
    state.counters["nodes"] = double(nodes);
    if (listening) state.counters["events_per_tree"] = double(events) / double(std::max<uint64_t>(1, frame / 2));
    if (!listening) gAlone = perFrame;
    if (listening && gAlone > 0) state.counters["x_alone"] = perFrame / gAlone;
  }
  w->Destroy();
  s.Frame();
  free_menu(root);
}

// The tree alone, for the same window.
void BM_BuildTree(benchmark::State& state) {
  rowbench::Stage& s = rowbench::stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  const std::string xml = rowbench::fortyRows("switch", "Forty switches", "Switch");
  HXMENUDESC* root = hx_build_tree(xml.c_str());
  HXWindow* w = new HXWindow(root->icons[0].window, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                             HXDEF::hxwindow_tpos, nullptr, nullptr);
  s.Frame();
  s.Frame();
  const a11y::AccessNames names{"oxa remote", "oxa remote"};
  size_t nodes = 0;
  for (auto _ : state) {
    a11y::AccessTree t = a11y::BuildTree(names, nullptr);
    nodes = t.nodes.size();
    benchmark::DoNotOptimize(t);
  }
  state.counters["nodes"] = double(nodes);
  w->Destroy();
  s.Frame();
  free_menu(root);
}

}  // namespace

BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
