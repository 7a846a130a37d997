// CPU per frame of a window tree against an empty frame, in the same run.
//
//   EmptyFrame      clear + swap
//   WindowTree/windows:200/parts:0  clear + the window pass over 200 windows (10
//                   panels of 19 rows), each drawing a textured quad and a text + swap
//   parts:1, parts:2  the same with only the quad, or only the text, per window
//   parts:3         quad and text again, but both from one texture: with Mesa's
//                   software renderer every texture switch between draws is costly,
//                   and this shows how much of parts:0 that is
//
// The interesting figure is the ratio of the CPU times of parts:0 and EmptyFrame. Run under Xvfb with
// Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1); rasterisation happens on
// the renderer's own threads, so the CPU time shown is the calling thread's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLInclude.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "support/GLTestContext.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 480;

struct Stage {
  GLTestContext context{kW, kH};
  GLEnv env;
  GLCamera camera;
  GLTex atlas;  // one shared picture, as the skin's atlases are
  bool ok = false;
  Stage() {
    if (!context.Ok()) return;
    env.SetWindow(&context);
    env.SetClearMode(GL_COLOR_BUFFER_BIT);
    env.SetDepthTest(false);
    camera.Setup();
    std::vector<uint8_t> px(64 * 64 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    ok = atlas.LoadPixels(px.data(), 64, 64, 4);
  }
  static Stage& Get() {
    static Stage s;
    return s;
  }
};

// A list row: a picture at its left and a label.
class Row : public GLWindow {
 public:
  explicit Row(int n) : label_("Row " + std::to_string(n)) {}
  void OnCreate(GLWindow*, GLCamera*) override {
    text_.Load(std::string(OXA_RESOURCES_DIR) + "/Helvetica.ttf", 14);
    icon_.AssignTexture(Stage::Get().atlas.GetTexture());
    const float a = GetAspect();
    const float v[20] = {0, 0, -a, -0.8f, 0, 0, 1, -a, 0.8f, 0, 1, 0, -a + 1.6f, -0.8f, 0, 1, 1, -a + 1.6f, 0.8f, 0};
    icon_.SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
  }
  // 0: picture and text (the measured case); 1: picture only; 2: text only;
  // 3: picture and text sharing one texture (no texture switch between them).
  static int mode;
  void OnDraw(GLWindow*, GLCamera*, long) override {
    if (mode == 3 && text_.GetTexture()->GetTexture() && icon_.GetTexture() != text_.GetTexture()->GetTexture())
      icon_.AssignTexture(text_.GetTexture()->GetTexture());
    if (mode != 2) icon_.Draw();
    text_.Translate(0.3f, 0, 0);
    if (mode != 1) text_.Draw(label_);
  }

 private:
  std::string label_;
  GLTex icon_;
  GLText text_;
};

int Row::mode = 0;
void Frame(Stage& s) {
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  s.env.Clear();
  s.camera.Setup();
  GLWindow::gWinMng.DoWindowsWork();
  s.env.Swap();
}

void BM_EmptyFrame(benchmark::State& state) {
  Stage& s = Stage::Get();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) Frame(s);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_WindowTree(benchmark::State& state) {
  Stage& s = Stage::Get();
  if (!s.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  const int total = int(state.range(0));
  Row::mode = int(state.range(1));
  const int panels = 10;
  const int rowsPerPanel = total / panels - 1;
  int n = 0;
  for (int p = 0; p < panels; ++p) {
    auto* panel = new Row(n++);
    panel->Create(150, 460);
    panel->SetPositionLT((p % 2) * 160 + 5, 10);
    for (int r = 0; r < rowsPerPanel; ++r) {
      auto* row = new Row(n++);
      row->Create(140, 22, panel);
      row->SetPositionLT(5, 5 + r * 24);
    }
  }
  Frame(s);  // creation pass: fonts and meshes are made here, outside the timing
  Frame(s);
  for (auto _ : state) Frame(s);
  state.counters["windows"] = double(n);
  for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
  Frame(s);
}
BENCHMARK(BM_WindowTree)
    ->ArgNames({"windows", "parts"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 2})
    ->Args({200, 3})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
