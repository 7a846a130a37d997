// CPU per frame of a window of 40 dimmer rows while one dimmer is dragged back
// and forth, against an empty frame in the same run (its "x_empty" counter).
#include "RowWindowBench.h"
#include "elements/HXSlider.h"
#include "ui/HXWElement.h"

namespace {

void BM_DragOneOfFortySliderRows(benchmark::State& state) {
  rowbench::RunDrag(
      state, rowbench::fortyRows("slider", "Forty dimmers", "Dimmer"),
      [](HXWindow* w) {
        HXSlider* slider = dynamic_cast<HXSlider*>(w->GetList()->GetRow(1)->GetControl());
        if (!slider) return rowbench::Drag{};
        const GLRect r = slider->GetScreenRect();
        // Take the cursor (at 0), then sweep it over the whole bar, a few pixels per frame.
        auto dir = std::make_shared<int>(1);
        return rowbench::Drag{BiInt(r.left + slider->GrabWidth() / 2, (r.top + r.bottom) / 2), [=](BiInt p) {
                                p.x += *dir * 3;
                                if (p.x <= r.left || p.x >= r.right) *dir = -*dir;
                                return p;
                              }};
      },
      "no slider in the row");
}

}  // namespace

BENCHMARK(rowbench::BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragOneOfFortySliderRows)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
