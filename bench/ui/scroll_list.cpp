// CPU per frame of a window of 40 switch rows while its list is dragged up and
// down, against an empty frame in the same run (its "x_empty" counter).
#include "RowWindowBench.h"

namespace {

void BM_ScrollFortySwitchRows(benchmark::State& state) {
  rowbench::RunDrag(
      state, rowbench::fortyRows("switch", "Forty lights", "Light"),
      [](HXWindow* w) {
        const GLRect r = w->GetList()->GetScreenRect();
        const int top = r.top + 40, bottom = r.bottom - 40;
        // Up and down by the whole height, a few pixels per frame.
        auto dir = std::make_shared<int>(-1);
        return rowbench::Drag{BiInt(r.left + 40, bottom), [=](BiInt p) {
                                p.y += *dir * 7;
                                if (p.y <= top || p.y >= bottom) *dir = -*dir;
                                return p;
                              }};
      },
      "no list");
}

}  // namespace

BENCHMARK(rowbench::BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFortySwitchRows)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
