// What the frame benchmarks of a window of rows share: a 320 x 480 GL stage
// with the skin, an empty-frame benchmark to compare against (clear and window
// pass, nothing registered), a window of forty rows of one kind, and a drag
// loop that reports CPU per frame and its ratio to the empty frame.
// Run under Xvfb with Mesa's software renderer, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24" env LIBGL_ALWAYS_SOFTWARE=1 bench_ui_scroll_list
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "model/HXDEF.h"
#include "model/HXData.h"
#include "model/HXInterface.h"
#include "model/vglobe.h"
#include "elements/HXElementKinds.h"
#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLInclude.h"
#include "gl/GLStats.h"
#include "gl/GLWindow.h"
#include "support/GLTestContext.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"

namespace rowbench {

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
    // The program's stage: the window's size at scale 1.
    GLStageGeometry g;
    g.logicalWidth = g.deviceWidth = g.windowWidth = 320;
    g.logicalHeight = g.deviceHeight = g.windowHeight = 480;
    env->SetStage(g);
    env->SetClearMode(GL_COLOR_BUFFER_BIT);
    env->SetDepthTest(false);
    camera->Setup();
    hx_register_elements();
    ok = true;
  }
  void Frame() {
    env->Clear();
    GLWindow::gWinMng.DoWindowsWork();
    glFinish();  // the software renderer draws on the CPU: count it
  }
};

// What a run of frames drew, per frame, as benchmark counters beside the
// time: draw calls, off-screen targets rendered, and pixels filled (the
// fragments the GL reports through an occlusion query, plus the pixels
// cleared). The query is the benchmark's own: the program never waits on one.
class DrawCounters {
 public:
  DrawCounters() {
    glGenQueries(1, &query_);
    before_ = GLStats::Current();
  }
  ~DrawCounters() {
    if (query_) glDeleteQueries(1, &query_);
  }
  DrawCounters(const DrawCounters&) = delete;
  DrawCounters& operator=(const DrawCounters&) = delete;
  // Around one frame.
  void Begin() {
    if (query_) glBeginQuery(GL_SAMPLES_PASSED, query_);
  }
  void End() {
    if (!query_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples);
    fragments_ += samples;
  }
  void Report(benchmark::State& state, double frames) const {
    const GLStats::Counts d = GLStats::Since(before_, GLStats::Current());
    state.counters["draw_calls"] = double(d.drawCalls) / frames;
    state.counters["repainted_pixels"] = double(d.repaintedPixels) / frames;
    state.counters["targets"] = double(d.targetRenders) / frames;
    state.counters["pixels"] = double(fragments_ + d.clearedPixels) / frames;
  }

 private:
  GLuint query_ = 0;
  uint64_t fragments_ = 0;
  GLStats::Counts before_;
};

inline Stage& stage() {
  static Stage s;
  return s;
}

inline double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU per empty frame, measured by BM_EmptyFrame earlier in the same run.
inline double& emptyFrameCpu() {
  static double seconds = 0.0;
  return seconds;
}

// The empty frame clears the whole stage and runs the window pass: with
// partial redraw off, so that it stays what the ratio has always been taken
// against (with it on, an empty frame after the first draws nothing).
inline void BM_EmptyFrame(benchmark::State& state) {
  Stage& s = stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  s.env->SetPartialRedraw(false);
  const double start = cpuSeconds();
  for (auto _ : state) s.Frame();
  emptyFrameCpu() = (cpuSeconds() - start) / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_frame"] = emptyFrameCpu() * 1e6;
  // Counted apart from the timed loop: the query waits for each frame.
  DrawCounters counts;
  for (int i = 0; i < 20; ++i) {
    counts.Begin();
    s.Frame();
    counts.End();
  }
  counts.Report(state, 20.0);
  s.env->SetPartialRedraw(true);
}

// A description with one icon opening one window of forty rows of `tag`.
inline std::string fortyRows(const std::string& tag, const std::string& title, const std::string& caption) {
  std::string xml =
      "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">Rows</icon>"
      "<window iid=\"3\" pid=\"2\">" +
      title + "</window>";
  for (int i = 0; i < 40; ++i) {
    xml += "<" + tag + " iid=\"" + std::to_string(100 + i) + "\" pid=\"3\" sid=\"" + std::to_string(1000 + i) + "\">" +
           caption + " " + std::to_string(i + 1) + "</" + tag + ">";
  }
  return xml + "</main></uinterface>";
}

// Where a drag starts and how it moves each frame.
struct Drag {
  BiInt start;
  std::function<BiInt(BiInt)> step;  // the next pointer position from the last
};

// Opens the window of `xml`, asks `plan` where to drag in it (an empty plan
// skips with `why`), drags one step per frame and reports CPU per frame.
// The benchmark's argument: 1 the program's partial redraw, 0 every frame
// repainted whole.
inline void RunDrag(benchmark::State& state, const std::string& xml, const std::function<Drag(HXWindow*)>& plan,
                    const char* why) {
  Stage& s = stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  s.env->SetPartialRedraw(state.range(0) != 0);
  HXMENUDESC* root = hx_build_tree(xml.c_str());
  HXWindow* w = new HXWindow(root->icons[0].window, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                             HXDEF::hxwindow_tpos, nullptr, nullptr);
  s.Frame();
  s.Frame();
  const Drag drag = plan(w);
  if (!drag.step) {
    state.SkipWithError(why);
  } else {
    GLEventMng* ev = s.env->GetEventManager();
    BiInt p = drag.start;
    ev->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
    const double start = cpuSeconds();
    for (auto _ : state) {
      p = drag.step(p);
      ev->_fireMouseMove(p, 1);
      s.Frame();
    }
    const double perFrame = (cpuSeconds() - start) / static_cast<double>(state.iterations());
    // What the same drag draws, counted apart from the timed loop.
    DrawCounters counts;
    for (int i = 0; i < 20; ++i) {
      p = drag.step(p);
      ev->_fireMouseMove(p, 1);
      counts.Begin();
      s.Frame();
      counts.End();
    }
    counts.Report(state, 20.0);
    ev->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
    state.counters["cpu_us_per_frame"] = perFrame * 1e6;
    if (emptyFrameCpu() > 0.0) state.counters["x_empty"] = perFrame / emptyFrameCpu();
  }
  w->Destroy();
  s.Frame();
  free_menu(root);
}

}  // namespace rowbench
