// What text in other scripts costs: a window of forty rows whose titles are
// Latin (argument 0) or in five other scripts (1: Greek, Cyrillic, Hebrew,
// Arabic and Chinese, row after row), drawn on the program's stage.
//   BM_FirstFrame: the window made and its first frame drawn, with no glyph
//     rasterised yet (the atlas emptied and the fonts released before each):
//     shaping, fallback fonts opened, glyphs rasterised and uploaded.
//   BM_LaterFrame: the same window repainted whole, frame after frame.
// Their "x_latin" counters are the ratio to the Latin window in the same run.
#include "RowWindowBench.h"
#include "gl/GLText.h"
#include "gl/GlyphAtlas.h"

namespace {

const char* const kScriptTitles[] = {
    "\xce\xa6\xcf\x89\xcf\x82 \xcf\x83\xce\xb1\xce\xbb\xce\xbf\xce\xbd\xce\xb9\xce\xbf\xcf\x8d",  // Φως σαλονιού
    "\xd0\xa1\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xb2 \xd1\x81\xd0\xbf\xd0\xb0\xd0\xbb\xd1\x8c\xd0\xbd\xd0\xb5",  // Свет в
                                                                                                           // спальне
    "\xd7\x90\xd7\x95\xd7\xa8 \xd7\x91\xd7\x9e\xd7\x98\xd7\x91\xd7\x97",          // אור במטבח
    "\xd8\xb6\xd9\x88\xd8\xa1 \xd8\xa7\xd9\x84\xd8\xba\xd8\xb1\xd9\x81\xd8\xa9",  // ضوء الغرفة
    "\xe5\x8e\xa8\xe6\x88\xbf\xe7\x81\xaf \xe5\xae\xa2\xe5\x8e\x85",              // 厨房灯 客厅
};

std::string window(bool scripts) {
  std::string xml =
      "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">Rows</icon><window iid=\"3\" pid=\"2\">Forty</window>";
  for (int i = 0; i < 40; ++i) {
    const std::string title = scripts ? kScriptTitles[i % 5] : "Ceiling light";
    xml += "<switch iid=\"" + std::to_string(100 + i) + "\" pid=\"3\" sid=\"" + std::to_string(1000 + i) + "\">" +
           title + " " + std::to_string(i + 1) + "</switch>";
  }
  return xml + "</main></uinterface>";
}

double& latin(int which) {
  static double seconds[2] = {0.0, 0.0};
  return seconds[which];
}

HXWindow* open(HXMENUDESC* root) {
  return new HXWindow(root->icons[0].window, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                      HXDEF::hxwindow_tpos, nullptr, nullptr);
}

void report(benchmark::State& state, int which, double perFrame) {
  state.counters["cpu_us_per_frame"] = perFrame * 1e6;
  if (state.range(0) == 0) latin(which) = perFrame;
  if (latin(which) > 0.0) state.counters["x_latin"] = perFrame / latin(which);
}

// Runs `body` with the description of the benchmark's argument, every frame
// repainted whole (partial redraw off); skips without a GL context.
void withWindowDescription(benchmark::State& state, const std::function<void(rowbench::Stage&, HXMENUDESC*)>& body) {
  rowbench::Stage& s = rowbench::stage();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  s.env->SetPartialRedraw(false);
  HXMENUDESC* root = hx_build_tree(window(state.range(0) != 0).c_str());
  body(s, root);
  s.env->SetPartialRedraw(true);
  free_menu(root);
}

void BM_FirstFrame(benchmark::State& state) {
  withWindowDescription(state, [&](rowbench::Stage& s, HXMENUDESC* root) {
    double spent = 0.0;
    for (auto _ : state) {
      const double start = rowbench::cpuSeconds();
      HXWindow* w = open(root);
      s.Frame();
      spent += rowbench::cpuSeconds() - start;
      state.PauseTiming();
      w->Destroy();
      s.Frame();
      // The window's texts are gone, and with them their fonts (and the fallback
      // faces they opened); the pictures go too: the next window starts with no glyph.
      GlyphAtlas::Get().ReleaseAll();
      state.ResumeTiming();
    }
    report(state, 0, spent / static_cast<double>(state.iterations()));
    state.counters["fonts_left"] = static_cast<double>(GLText::gFontMng.FontCount());
  });
}

void BM_LaterFrame(benchmark::State& state) {
  withWindowDescription(state, [&](rowbench::Stage& s, HXMENUDESC* root) {
    HXWindow* w = open(root);
    s.Frame();
    s.Frame();
    const double start = rowbench::cpuSeconds();
    for (auto _ : state) s.Frame();
    report(state, 1, (rowbench::cpuSeconds() - start) / static_cast<double>(state.iterations()));
    state.counters["atlas_kib"] = static_cast<double>(GlyphAtlas::Get().Bytes()) / 1024.0;
    w->Destroy();
    s.Frame();
  });
}

}  // namespace

BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
