// CPU per frame of a window of 40 dimmer rows while one dimmer is dragged back
// and forth, against an empty frame (clear and window pass, nothing registered)
// in the same run. Run under Xvfb with Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1024x768x24" env LIBGL_ALWAYS_SOFTWARE=1 bench_ui_drag_slider
// The "x_empty" counter of the slider benchmark is its CPU time per frame
// divided by the empty frame's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/model/HXDEF.h"
#include "app/model/HXData.h"
#include "app/model/HXInterface.h"
#include "app/model/vglobe.h"
#include "elements/HXElementKinds.h"
#include "elements/HXSlider.h"
#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLInclude.h"
#include "gl/GLWindow.h"
#include "support/GLTestContext.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"

namespace {

struct Stage {
  std::unique_ptr<GLCamera> camera;
  std::unique_ptr<GLTestContext> ctx;
  std::unique_ptr<GLEnv> env;
  bool ok = false;
  Stage() {
    HXDEF::hx_init(320, 480);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    camera.reset(new GLCamera());
    ctx.reset(new GLTestContext(320, 480));
    if (!ctx->Ok()) return;
    env.reset(new GLEnv());
    env->SetWindow(ctx.get());
    env->SetClearMode(GL_COLOR_BUFFER_BIT);
    env->SetDepthTest(false);
    camera->Setup();
    ok = true;
  }
  void Frame() {
    env->Clear();
    GLWindow::gWinMng.DoWindowsWork();
    glFinish();  // the software renderer draws on the CPU: count it
  }
};

Stage& stage() {
  static Stage s;
  return s;
}

double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double gEmptyFrameCpu = 0.0;

void BM_EmptyFrame(benchmark::State& state) {
  Stage& s = stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  const double start = cpuSeconds();
  for (auto _ : state) s.Frame();
  gEmptyFrameCpu = (cpuSeconds() - start) / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_frame"] = gEmptyFrameCpu * 1e6;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

std::string fortySliders() {
  std::string xml = "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">Lights</icon>"
                    "<window iid=\"3\" pid=\"2\">Forty dimmers</window>";
  for (int i = 0; i < 40; ++i) {
    xml += "<slider iid=\"" + std::to_string(100 + i) + "\" pid=\"3\" sid=\"" + std::to_string(1000 + i) +
           "\">Dimmer " + std::to_string(i + 1) + "</slider>";
  }
  return xml + "</main></uinterface>";
}

void BM_DragOneOfFortySliderRows(benchmark::State& state) {
  Stage& s = stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  hx_register_elements();
  HXMENUDESC* root = hx_build_tree(fortySliders().c_str());
  HXWindow* w = new HXWindow(root->icons[0].window, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize,
                             HXDEF::hxwindow_lpos, HXDEF::hxwindow_tpos, nullptr, nullptr);
  s.Frame();
  s.Frame();
  GLEventMng* ev = s.env->GetEventManager();
  HXSlider* slider = dynamic_cast<HXSlider*>(w->GetList()->GetRow(1)->GetControl());
  if (!slider) {
    state.SkipWithError("no slider in the row");
    return;
  }
  const GLRect r = slider->GetScreenRect();
  const int y = (r.top + r.bottom) / 2;
  // Take the cursor (at 0), then sweep it over the whole bar, a few pixels per frame.
  int x = r.left + slider->GrabWidth() / 2, dir = 1;
  ev->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
  const double start = cpuSeconds();
  for (auto _ : state) {
    x += dir * 3;
    if (x <= r.left || x >= r.right) dir = -dir;
    ev->_fireMouseMove(BiInt(x, y), 1);
    s.Frame();
  }
  const double perFrame = (cpuSeconds() - start) / static_cast<double>(state.iterations());
  ev->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
  state.counters["cpu_us_per_frame"] = perFrame * 1e6;
  if (gEmptyFrameCpu > 0.0) state.counters["x_empty"] = perFrame / gEmptyFrameCpu;
  w->Destroy();
  s.Frame();
  free_menu(root);
}
BENCHMARK(BM_DragOneOfFortySliderRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
