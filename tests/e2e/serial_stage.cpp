// The stage follows the window: resized, landscape, square, scaled and full
// screen. The program core as start-up wires it: the stage attached to a real
// window under the test run's X server, the display loop, the shell's start
// decision. Sizes go in through GLFW (the window system's own resize), the
// pointer through xdotool, and frames are read back on the display thread
// just before the swap.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/CommandLine.h"
#include "app/HXIOWorker.h"
#include "app/HXShell.h"
#include "app/HXStage.h"
#include "app/HXStart.h"
#include "app/HXWWelcome.h"
#include "app/Raster.h"
#include "app/HXStagePlace.h"
#include "app/RasterStage.h"
#include "base/VRedraw.h"
#include "base/vMutex.h"
#include "gl/GLEnv.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/HXDEF.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/GoldenImage.h"
#include "support/Waits.h"
#include "ui/HXMenu.h"
#include "ui/HXWindow.h"

namespace {

constexpr char kTitle[] = "oxa stage test";

// One program per process (each test runs in its own, and in one process the
// program simply goes on from the stage the test before left).
class Program {
 public:
  static Program& Get() {
    static Program* p = started_ = new Program();
    return *p;
  }
  static Program* Started() { return started_; }
  bool Ok() const { return ok_; }
  PlatformWindow& Window() { return ctx_->GetWindow(); }
  // The program's own way out: the window's place saved, the shell closed
  // and the display loop stopped, before the process ends.
  void Stop() {
    if (!ok_) return;
    ok_ = false;
    hx_stage_detach();
    hx_close();
    RasterStop();
  }

  // Dispatches the window system's events (the test thread is the program's
  // event thread) until pred() holds under the window lock.
  bool PumpUntil(const std::function<bool()>& pred, int ms = 15000) {
    return testwait::Eventually(
        [&] {
          ctx_->PumpEvents(0.005);
          vMutexLocker lock(GLWindow::gWinMng.Mutex());
          return pred();
        },
        std::chrono::milliseconds(ms), std::chrono::milliseconds(1));
  }

  // The next frame drawn, the whole window as presented.
  FrameImage NextFrame() {
    {
      std::lock_guard<std::mutex> lock(m_);
      want_ = true;
      got_ = false;
    }
    VRedraw::Mark();
    FrameImage out;
    const bool ok = testwait::Eventually(
        [&] {
          ctx_->PumpEvents(0.005);
          std::lock_guard<std::mutex> lock(m_);
          if (!got_) return false;
          out = frame_;
          return true;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(1));
    if (!ok) ADD_FAILURE() << "no frame was drawn within 10 s";
    return out;
  }

  // Asks the window system for a new size and waits until the stage has been
  // laid out for it: the metrics are the stage's, the welcome window is made
  // again at the stage's size.
  bool ResizeTo(int w, int h, const GLStageGeometry& expect) {
    Window().RequestSize(w, h);
    return Settled(expect);
  }
  bool Settled(const GLStageGeometry& expect) {
    return PumpUntil([&] {
      const GLStageGeometry g = gEnv.GetStage();
      HXWWelcome* welcome = hxshell::Live(hxshell::TheShell().welcome);
      return g == expect && HXDEF::hxstage_width == expect.logicalWidth &&
             HXDEF::hxstage_height == expect.logicalHeight && welcome && welcome->GetCreated() &&
             welcome->GetSize() == BiInt(expect.logicalWidth, expect.logicalHeight) && welcome->GetButton(0) &&
             welcome->GetButton(0)->GetCreated();
    });
  }

 private:
  Program() {
    char tmpl[] = "/tmp/oxa-stage-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s/", tmpl);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    ctx_ = std::make_unique<GLTestContext>(320, 480, kTitle);
    if (!ctx_->Ok()) return;
    const GLStageGeometry g = hx_stage_attach(&ctx_->GetWindow(), 1.0f, 0);
    HXDEF::hx_init(g.logicalWidth, g.logicalHeight);
    ctx_->MakeCurrent(false);
    ctx_->SetBeforeSwap([this] {
      std::lock_guard<std::mutex> lock(m_);
      if (!want_) return;
      int w = 0, h = 0;
      ctx_->GetPixelSize(w, h);
      frame_ = CaptureFrame(0, 0, w, h);
      want_ = false;
      got_ = true;
    });
    ok_ = RasterStart(ctx_.get());
    if (ok_) hx_open(&raster);
  }

  static inline Program* started_ = nullptr;
  std::unique_ptr<GLTestContext> ctx_;
  bool ok_ = false;
  std::mutex m_;
  bool want_ = false, got_ = false;
  FrameImage frame_;
};

// The background picture as it covers a W x H window (scaled to fill it,
// centred): its colour at window pixel (x, y).
struct Backdrop {
  FrameImage pic;
  Backdrop() {
    std::string error;
    LoadPng(std::string(OXA_RESOURCES_DIR) + "fondo.vpg", &pic, &error);
  }
  const uint8_t* At(int W, int H, int x, int y) const {
    const float k = std::max(float(W) / pic.width, float(H) / pic.height);
    const float ox = (W - pic.width * k) / 2, oy = (H - pic.height * k) / 2;
    const int px = std::clamp(int((x + 0.5f - ox) / k), 0, pic.width - 1);
    const int py = std::clamp(int((y + 0.5f - oy) / k), 0, pic.height - 1);
    return pic.At(px, py);
  }
};

// Reads window state under the window lock (the display thread changes it).
template <typename F>
auto Locked(F f) -> decltype(f()) {
  vMutexLocker lock(GLWindow::gWinMng.Mutex());
  return f();
}

bool Near(const uint8_t* a, const uint8_t* b, int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(a[c]) - int(b[c])) > tolerance) return false;
  return true;
}

std::string Rgb(const uint8_t* p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Sum of the absolute Laplacian of the luminance: how much fine detail a
// frame holds (sharp edges score high, a smooth magnification low).
double Detail(const FrameImage& f) {
  auto lum = [&](int x, int y) {
    const uint8_t* p = f.At(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  };
  double sum = 0;
  for (int y = 1; y + 1 < f.height; ++y)
    for (int x = 1; x + 1 < f.width; ++x)
      sum += std::abs(4 * lum(x, y) - lum(x - 1, y) - lum(x + 1, y) - lum(x, y - 1) - lum(x, y + 1));
  return sum;
}

// `f` magnified twice by bilinear filtering (what a stretched frame looks like).
FrameImage Magnified2(const FrameImage& f) {
  FrameImage m;
  m.width = f.width * 2;
  m.height = f.height * 2;
  m.rgba.resize(size_t(m.width) * m.height * 4);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const float sx = std::clamp((x + 0.5f) / 2 - 0.5f, 0.0f, float(f.width - 1));
      const float sy = std::clamp((y + 0.5f) / 2 - 0.5f, 0.0f, float(f.height - 1));
      const int x0 = int(sx), y0 = int(sy);
      const int x1 = std::min(x0 + 1, f.width - 1), y1 = std::min(y0 + 1, f.height - 1);
      const float ax = sx - x0, ay = sy - y0;
      for (int c = 0; c < 4; ++c) {
        const float top = f.At(x0, y0)[c] * (1 - ax) + f.At(x1, y0)[c] * ax;
        const float bottom = f.At(x0, y1)[c] * (1 - ax) + f.At(x1, y1)[c] * ax;
        m.rgba[(size_t(y) * m.width + x) * 4 + c] = uint8_t(std::lround(top * (1 - ay) + bottom * ay));
      }
    }
  return m;
}

// A click of the primary button at stage pixel p, through the event manager.
void ClickAt(const BiInt& p) {
  gEnv.GetEventManager()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  gEnv.GetEventManager()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
}

BiInt Middle(const GLRect& r) {
  return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The menu with the window of an icon in, at rest (its entrance and the
// menu's change of width over), or null.
HXMenu* WindowAtRest(Program& p, int ms = 15000) {
  HXMenu* menu = nullptr;
  const bool in = p.PumpUntil(
      [&] {
        menu = hxshell::Live(hxshell::TheShell().menu);
        HXWindow* w = HXMenu::gWin;
        return menu && w && GLWindow::WinExist(w) && w->GetCreated() && w->GetVisible() && !menu->Animating() &&
               menu->GetRect().left == 0 && w->GetScreenRect().left == HXDEF::hxwindow_lpos;
      },
      ms);
  return in ? menu : nullptr;
}

// From the welcome window: DEMO, then icon i of its menu; the menu once the
// icon's window is in, or null.
HXMenu* OpenDemoWindow(Program& p, int icon) {
  BiInt demo(-1, -1);
  if (!p.PumpUntil([&] {
        HXWWelcome* w = hxshell::Live(hxshell::TheShell().welcome);
        GLWindow* b = w ? w->GetButton(HXWWelcome::kDemo) : nullptr;
        if (!b || !b->GetCreated()) return false;
        demo = Middle(b->GetScreenRect());
        return true;
      }))
    return nullptr;
  ClickAt(demo);
  HXMenu* menu = nullptr;
  if (!p.PumpUntil([&] {
        menu = hxshell::Live(hxshell::TheShell().menu);
        return menu && menu->GetCreated() && menu->GetIconCount() > size_t(icon) && !menu->Animating();
      }))
    return nullptr;
  ClickAt(Locked([&] {
    const GLRect r = menu->GetScreenRect(), k = menu->IconRect(size_t(icon));
    return BiInt(r.left + (k.left + k.right) / 2, r.top + (k.top + k.bottom) / 2);
  }));
  return WindowAtRest(p);
}

struct StopAtTheEnd : ::testing::Environment {
  void TearDown() override {
    if (Program* p = Program::Started()) p->Stop();
  }
};
const auto* const kStop = ::testing::AddGlobalTestEnvironment(new StopAtTheEnd);

class Stage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Program::Get().Ok()) << "no GL display (run the tests under xvfb-run)"; }
  Program& P() { return Program::Get(); }
};

// Every corner and the middle of every side of a window shows the stage or the
// background around it, never the empty clear colour; the parts outside the
// stage show the background picture as it covers the window.
TEST_F(Stage, ResizedWindowsShowAStageLaidOutForThem) {
  struct Case {
    int w, h;
    const char* golden;  // a reference image of the frame, or null
  } cases[] = {{480, 800, nullptr}, {800, 480, "stage_landscape_800x480"}, {1000, 1000, nullptr}};
  const Backdrop backdrop;
  ASSERT_FALSE(backdrop.pic.Empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const GLStageGeometry expect = GLStageFor(c.w, c.h, 1.0f);
    ASSERT_TRUE(P().ResizeTo(c.w, c.h, expect)) << "the stage was never laid out for the window";
    const FrameImage f = P().NextFrame();
    ASSERT_EQ(f.width, c.w);
    ASSERT_EQ(f.height, c.h);
    // The layout is the stage's: the big variant on a stage taller than 640.
    EXPECT_EQ(HXDEF::hxicon_width, expect.logicalHeight > HXDEF::kBigStageHeight ? 150 : 100);
    // The background: every point outside the stage, and the top corners
    // and the middle of the sides of the stage (the welcome window lets it
    // through there).
    const int points[][2] = {
        {1, 1},       {c.w - 2, 1},       {1, c.h / 2},         {c.w - 2, c.h / 2},
        {1, c.h - 2}, {c.w - 2, c.h - 2}, {expect.left + 2, 2}, {expect.left + expect.deviceWidth - 3, 2}};
    for (const auto& pt : points) {
      const int x = pt[0], y = pt[1];
      const bool outside = x < expect.left || x >= expect.left + expect.deviceWidth;
      const bool bandOfTheStage = !outside && y > c.h * 3 / 4;  // the welcome window's own band
      if (bandOfTheStage) continue;
      const uint8_t* got = f.At(x, y);
      const uint8_t* want = backdrop.At(c.w, c.h, x, y);
      EXPECT_TRUE(Near(got, want, 24)) << "at " << x << "," << y << ": " << Rgb(got) << ", the background there is "
                                       << Rgb(want);
    }
    // The welcome's START button is centred on the stage, which is centred
    // in the window: the button's middle is in the window's middle column.
    const GLRect b = Locked([] {
      HXWWelcome* w = hxshell::Live(hxshell::TheShell().welcome);
      return w && w->GetButton(0) ? w->GetButton(0)->GetScreenRect() : GLRect{};
    });
    EXPECT_EQ(expect.left + (b.left + b.right) / 2, c.w / 2) << "the stage is not centred";
    const uint8_t* button = f.At(c.w / 2, (b.top + b.bottom) / 2);
    const uint8_t* under = backdrop.At(c.w, c.h, c.w / 2, (b.top + b.bottom) / 2);
    EXPECT_FALSE(Near(button, under, 20)) << "no button where the stage puts it";
    if (c.golden) {
      EXPECT_TRUE(golden::MatchesGolden("app", c.golden, f));
    }
  }
}

// While a new size settles the last layout stays on screen, scaled to fit the
// window with bars: never stretched, cut or left in a corner. Then it is laid
// out anew, and the window's size is remembered in settings.xml.
TEST_F(Stage, UntilTheSizeSettlesTheLastFrameIsFitted) {
  const GLStageGeometry before = GLStageFor(320, 480, 1.0f);
  ASSERT_TRUE(P().ResizeTo(320, 480, before));
  const GLRect b = Locked([] {
    HXWWelcome* w = hxshell::Live(hxshell::TheShell().welcome);
    return w && w->GetButton(0) ? w->GetButton(0)->GetScreenRect() : GLRect{};
  });
  hx_set_stage_settle_ms(600000);  // settles only when the test says so
  P().Window().RequestSize(480, 960);
  ASSERT_TRUE(P().PumpUntil([&] { return P().Window().Width() == 480 && P().Window().Height() == 960; }));
  const FrameImage f = P().NextFrame();
  ASSERT_EQ(f.width, 480);
  ASSERT_EQ(f.height, 960);
  EXPECT_EQ(gEnv.GetStage(), before) << "laid out before the size settled";
  // The 320 x 480 frame at 1.5 x: 480 x 720, centred, bars above and below.
  const Backdrop backdrop;
  for (const int y : {2, 100, 860, 957}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(Near(f.At(240, y), backdrop.At(480, 960, 240, y), 24)) << Rgb(f.At(240, y));
  }
  const int by = 120 + (b.top + b.bottom) / 2 * 3 / 2;
  EXPECT_FALSE(Near(f.At(240, by), backdrop.At(480, 960, 240, by), 20))
      << "the START button is not where 1.5 x puts it";
  hx_set_stage_settle_ms(kStageSettleMs);
  hx_stage_size_changed();
  ASSERT_TRUE(P().Settled(GLStageFor(480, 960, 1.0f)));
  ASSERT_TRUE(hxio::Drain(10000));
  HXSettings st;
  ASSERT_TRUE(hx_read_settings(std::string(vglobe::gwork) + kSettingsFileName, st));
  EXPECT_TRUE(st.has_geometry);
  EXPECT_EQ(st.win_width, 480);
  EXPECT_EQ(st.win_height, 960);
}

// Pointer input reaches the window tree in the stage's logical pixels (the
// window's divided by the scale it is drawn at). A real pointer (xdotool) on
// a landscape window, which the stage covers whole.
TEST_F(Stage, PointerArrivesInTheStagesPixels) {
  ASSERT_TRUE(P().ResizeTo(800, 480, GLStageFor(800, 480, 1.0f)));
  static std::atomic<int> seenX{-1000}, seenY{-1000};
  gEnv.GetEventManager()->SetMouseMoveEvent(
      [](const BiInt& p, long, void*) {
        seenX = p.x;
        seenY = p.y;
      },
      nullptr);
  const std::string id = [] {
    FILE* f = popen((std::string("xdotool search --name '^") + kTitle + "$' 2>/dev/null").c_str(), "r");
    char line[64] = {0};
    if (f) {
      if (!std::fgets(line, sizeof(line), f)) line[0] = 0;
      pclose(f);
    }
    return std::string(line, std::strcspn(line, "\n"));
  }();
  ASSERT_FALSE(id.empty()) << "xdotool cannot find the window";
  struct Case {
    int x, y, lx, ly;
  } cases[] = {{100, 50, 100, 50}, {799, 479, 799, 479}, {10, 10, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    seenX = -1000;
    ASSERT_EQ(std::system(
                  ("xdotool mousemove --window " + id + " " + std::to_string(c.x) + " " + std::to_string(c.y)).c_str()),
              0);
    EXPECT_TRUE(P().PumpUntil([&] { return seenX == c.lx && seenY == c.ly; }, 5000))
        << "seen " << seenX << "," << seenY << ", expected " << c.lx << "," << c.ly;
  }
  gEnv.GetEventManager()->SetMouseMoveEvent(nullptr, nullptr);
}

// At scale 2 a 640 x 960 window shows the 320 x 480 layout drawn at its own
// pixels: text and pictures rasterised for it, sharper than the 1x frame
// magnified, and not that frame with its pixels doubled.
TEST_F(Stage, ScaleTwoIsSharpNotMagnified) {
  ASSERT_TRUE(P().ResizeTo(320, 480, GLStageFor(320, 480, 1.0f)));
  const FrameImage one = P().NextFrame();
  ASSERT_EQ(one.width, 320);
  EXPECT_TRUE(golden::MatchesGolden("app", "stage_scale1_320x480", one));

  HXSettings st;
  st.scale_percent = 200;
  GLWindow::gWinMng.Post([st] { hx_stage_apply_settings(st); });
  const GLStageGeometry expect = GLStageFor(640, 960, 2.0f);
  ASSERT_TRUE(P().ResizeTo(640, 960, expect));
  EXPECT_EQ(expect.logicalWidth, 320);
  EXPECT_EQ(HXDEF::hxstage_width, 320);
  EXPECT_EQ(HXDEF::hxstage_height, 480);
  EXPECT_FLOAT_EQ(gEnv.GetDrawScale(), 2.0f);
  const FrameImage two = P().NextFrame();
  ASSERT_EQ(two.width, 640);
  ASSERT_EQ(two.height, 960);
  EXPECT_TRUE(golden::MatchesGolden("app", "stage_scale2_640x960", two));

  const double sharp = Detail(two), smooth = Detail(Magnified2(one));
  EXPECT_GE(sharp, 1.6 * smooth) << "detail " << sharp << " against " << smooth << " for the magnified 1x frame";
  // Not the 1x frame with doubled pixels: within most 2 x 2 blocks that hold
  // an edge the four pixels differ.
  int blocks = 0, flat = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* a = two.At(2 * x, 2 * y);
      const uint8_t* n = one.At(x, y);
      const uint8_t* r = one.At(std::min(x + 1, 319), y);
      if (std::abs(int(n[1]) - int(r[1])) < 60) continue;  // no edge in the 1x frame here
      ++blocks;
      if (Near(a, two.At(2 * x + 1, 2 * y), 0) && Near(a, two.At(2 * x, 2 * y + 1), 0) &&
          Near(a, two.At(2 * x + 1, 2 * y + 1), 0))
        ++flat;
    }
  ASSERT_GT(blocks, 100);
  EXPECT_LT(flat, blocks * 3 / 4) << flat << " of " << blocks << " edge blocks are doubled pixels";

  st.scale_percent = 100;
  GLWindow::gWinMng.Post([st] { hx_stage_apply_settings(st); });
  EXPECT_TRUE(P().Settled(GLStageFor(640, 960, 1.0f)));
}

// Full screen (F11, --fullscreen or the settings) fills the screen with the
// stage for it; leaving it gives the window back its place.
TEST_F(Stage, FullScreenFillsTheScreen) {
  HXCommandLine options;
  options.fullscreen = true;
  RasterStage resource;
  const PlatformWindowPlace place = hx_window_place(options, HXSettings(), resource, 1.0f);
  ASSERT_TRUE(place.fullScreen);
  const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
  ASSERT_NE(mode, nullptr);
  P().Window().ApplyPlace(place);
  ASSERT_TRUE(P().Settled(GLStageFor(mode->width, mode->height, 1.0f)))
      << "the stage was never laid out for the " << mode->width << " x " << mode->height << " screen";
  EXPECT_TRUE(P().Window().IsFullScreen());
  const FrameImage f = P().NextFrame();
  EXPECT_EQ(f.width, mode->width);
  EXPECT_EQ(f.height, mode->height);
  const Backdrop backdrop;
  const uint8_t* corner = f.At(1, 1);
  EXPECT_TRUE(Near(corner, backdrop.At(f.width, f.height, 1, 1), 24)) << Rgb(corner);

  // F11 again: back in the window.
  P().Window().SetFullScreen(false);
  EXPECT_TRUE(P().PumpUntil([&] { return !P().Window().IsFullScreen(); }));
}

// F11 on the real window (the key through the X server): full screen with a
// window of the demo open, the drawn content (strip and window) spans at
// least 90 % of the screen's width. The suite runs it on its own screen and,
// through tests/e2e/CMakeLists.txt, on screens of 1920 x 1080, 1280 x 800 and
// 1024 x 600.
TEST_F(Stage, FullScreenWithAWindowOpenSpansTheWidth) {
  const std::string id = [] {
    FILE* f = popen((std::string("xdotool search --name '^") + kTitle + "$' 2>/dev/null").c_str(), "r");
    char line[64] = {0};
    if (f) {
      if (!std::fgets(line, sizeof(line), f)) line[0] = 0;
      pclose(f);
    }
    return std::string(line, std::strcspn(line, "\n"));
  }();
  ASSERT_FALSE(id.empty()) << "xdotool cannot find the window";
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " key F11").c_str()), 0);
  const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(P().Settled(GLStageFor(mode->width, mode->height, 1.0f)))
      << "F11 never laid the stage out for the " << mode->width << " x " << mode->height << " screen";
  EXPECT_TRUE(P().Window().IsFullScreen());

  ASSERT_NE(OpenDemoWindow(P(), 1), nullptr);  // Heating
  const FrameImage f = P().NextFrame();
  ASSERT_EQ(f.width, mode->width);
  // A column of pixels holds content where any of its pixels is not the
  // background picture.
  const Backdrop backdrop;
  int drawn = 0;
  for (int x = 0; x < f.width; ++x)
    for (int y = 0; y < f.height; y += 2)
      if (!Near(f.At(x, y), backdrop.At(f.width, f.height, x, y), 40)) {
        ++drawn;
        break;
      }
  EXPECT_GE(drawn * 10, f.width * 9) << drawn << " of " << f.width << " pixel columns hold content";
}

// A window open at 320 x 480, the window resized to 480 x 800 and back: the
// narrowed menu's strip shows its icons on the big stage, and back at
// 320 x 480 the strip is as it was when the window first opened.
TEST_F(Stage, AResizeAndBackKeepsTheStripsIcons) {
  ASSERT_NE(OpenDemoWindow(P(), 1), nullptr);
  const int stripRight = HXDEF::hxwindow_lpos - 2;
  const FrameImage before = P().NextFrame();
  ASSERT_EQ(before.width, 320);

  P().Window().RequestSize(480, 800);
  ASSERT_TRUE(P().PumpUntil([] { return gEnv.GetStage() == GLStageFor(480, 800, 1.0f); }));
  ASSERT_NE(WindowAtRest(P()), nullptr) << "the window did not come back on the big stage";
  const FrameImage big = P().NextFrame();
  ASSERT_EQ(big.width, 480);
  // Below the back button, the strip holds the icons' light strokes.
  int light = 0;
  for (int y = HXDEF::hxmback_height + 4; y < big.height; ++y)
    for (int x = 0; x < HXDEF::hxsize_left; ++x) {
      const uint8_t* p = big.At(x, y);
      light += p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
  EXPECT_GT(light, 200) << "the strip on the big stage shows no icons";

  P().Window().RequestSize(320, 480);
  ASSERT_TRUE(P().PumpUntil([] { return gEnv.GetStage() == GLStageFor(320, 480, 1.0f); }));
  ASSERT_NE(WindowAtRest(P()), nullptr) << "the window did not come back at 320 x 480";
  const FrameImage after = P().NextFrame();
  ASSERT_EQ(after.width, 320);
  int differ = 0;
  for (int y = 0; y < before.height && y < after.height; ++y)
    for (int x = 0; x < stripRight; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(before.At(x, y)[c]) - int(after.At(x, y)[c])) > 24) {
          ++differ;
          break;
        }
  EXPECT_LT(differ, stripRight * before.height / 100) << differ << " pixels of the strip changed";
}

}  // namespace
