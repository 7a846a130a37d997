#include "app/HXStage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "app/HXIOWorker.h"
#include "app/HXLogIn.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/HXStart.h"
#include "app/HXWSettings.h"
#include "app/HXWWelcome.h"
#include "app/RasterObjects.h"
#include "elements/HXEdit.h"
#include "elements/HXMessageBox.h"
#include "elements/HXVKeyboard.h"
#include "gl/GLRelease.h"
#include "gl/GLTex.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/HXDEF.h"
#include "model/HXInterface.h"
#include "model/vglobe.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"

using namespace hxshell;

namespace {

// A posted step that waits for a window to be made gives up after this many
// display rounds (a window is made in the round after it was asked for).
constexpr int kMaxWaitRounds = 200;

std::atomic<PlatformWindow*> gWindow{nullptr};
// The scale chosen (command line, settings, the user); 0 follows the monitor.
std::atomic<float> gChosenScale{0.0f};
// Whether the user changed the scale or full screen while the program ran
// (only then are they written back: a command-line option overrides a
// default, it is not a preference).
std::atomic<bool> gScaleChosenHere{false};
std::atomic<bool> gFullScreenChosenHere{false};
std::atomic<uint64_t> gSettleTimer{0};
// The primary monitor's density (0: unknown) and the viewing distance.
std::atomic<float> gMonitorDpi{0.0f};
std::atomic<bool> gWall{false};
std::atomic<unsigned> gSettleMs{kStageSettleMs};

std::mutex gInitialLock;
GLStageGeometry gInitial;

// The window's place as last seen on the main thread (the display thread
// saves it when a resize has settled; GLFW answers only on the main thread).
std::mutex gPlaceLock;
PlatformWindowPlace gLastPlace;
bool gHavePlace = false;

float currentScale() {
  const float chosen = gChosenScale.load();
  if (chosen > 0.0f) return chosen;
  PlatformWindow* w = gWindow.load();
  return hx_follow_screen_scale(w ? w->ContentScale() : 1.0f, gMonitorDpi.load(), gWall.load());
}

std::string settingsPath() {
  return std::string(vglobe::gwork) + kSettingsFileName;
}

// Writes the window's place (and the scale and full-screen state when the
// user chose them here) into settings.xml on the I/O thread, keeping every
// other value and the tags this version does not know.
void saveGeometry(const PlatformWindowPlace& place) {
  if (!vglobe::gwork[0]) return;
  const std::string path = settingsPath();
  const bool saveScale = gScaleChosenHere.load(), saveFull = gFullScreenChosenHere.load();
  const float chosen = gChosenScale.load();
  hxio::Run([path, place, saveScale, saveFull, chosen] {
    HXSettings st;
    hxio::ReadSettings(path, st);
    if (place.width > 0 && place.height > 0) {
      st.has_geometry = true;
      st.win_x = place.x;
      st.win_y = place.y;
      st.win_width = place.width;
      st.win_height = place.height;
      st.win_monitor = place.monitor;
    }
    if (saveScale) st.scale_percent = chosen > 0.0f ? static_cast<int>(std::lround(chosen * 100.0f)) : 0;
    if (saveFull) st.fullscreen = place.fullScreen;
    hxio::SaveSettings(path, st);
  });
}

void notePlace(PlatformWindow* w) {
  if (!w) return;
  const PlatformWindowPlace p = w->CurrentPlace();
  std::lock_guard<std::mutex> lock(gPlaceLock);
  gLastPlace = p;
  gHavePlace = true;
}

// ---- what is on the stage, so it can come back ----

struct BoxCopy {
  std::wstring title, text;
  bool withOk = true;
  uint32_t back = 0;
  GLWindow::DestroyEvent onDestroy = nullptr;
  void* user = nullptr;
  bool isProgress = false;  // the shell's progress box of an attempt
  bool isReload = false;    // "Reloading interface"
};

struct StageCopy {
  bool welcome = false;
  bool login = false, loginEnabled = true;
  std::wstring fields[HXLogIn::kFieldCount];
  bool keyboard = false;
  bool menu = false;
  HXMenuPlace place;  // the submenu and window open
  bool settings = false;
  std::vector<BoxCopy> boxes;
};

StageCopy copyStage() {
  StageCopy c;
  Shell& shell = TheShell();
  c.welcome = Live(shell.welcome) != nullptr;
  if (HXLogIn* login = Live(shell.login)) {
    c.login = true;
    c.loginEnabled = login->GetEnabled();
    for (int i = 0; i < HXLogIn::kFieldCount; ++i)
      if (HXEdit* e = login->GetField(i)) c.fields[i] = e->GetText();
  }
  c.keyboard = Live(shell.keyboard) != nullptr;
  if (HXMenu* menu = Live(shell.menu)) {
    c.menu = true;
    c.place = menu->Place();
  }
  c.settings = Live(shell.settings) != nullptr;
  HXMessageBox* progress = Live(shell.msg);
  HXMessageBox* reload = Live(shell.reloadBox);
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    auto* box = dynamic_cast<HXMessageBox*>(w);
    if (!box || box->GetParent() || box->GetPendingState() == GLWindow::kDestroyPending) continue;
    BoxCopy b;
    b.title = box->GetTitle();
    b.text = box->GetMsgText();
    b.withOk = box->HasOkButton();
    b.back = box->GetBackColor();
    b.onDestroy = box->GetDestroyEvent(&b.user);
    b.isProgress = box == progress;
    b.isReload = box == reload;
    // What closing it does belongs to the box made in its place.
    box->SetDestroyEvent(nullptr, nullptr);
    c.boxes.push_back(std::move(b));
  }
  return c;
}

// Runs `step` on the display thread once `ready()` holds (checked once per
// round), or gives up after kMaxWaitRounds.
void whenReady(std::function<bool()> ready, std::function<void()> step, int rounds = kMaxWaitRounds) {
  OnDisplay([ready = std::move(ready), step = std::move(step), rounds]() mutable {
    if (ready()) {
      step();
    } else if (rounds > 0) {
      whenReady(std::move(ready), std::move(step), rounds - 1);
    }
  });
}

void restoreLogin(const StageCopy& c) {
  HXLogIn* login = Live(TheShell().login);
  if (!login) return;
  const uint64_t id = login->Id();
  std::vector<std::wstring> fields(std::begin(c.fields), std::end(c.fields));
  const bool enabled = c.loginEnabled;
  whenReady(
      [id] {
        auto* l = dynamic_cast<HXLogIn*>(FindWindow(id));
        return l && l->IsReady();
      },
      [id, fields, enabled] {
        auto* l = dynamic_cast<HXLogIn*>(FindWindow(id));
        if (!l) return;
        for (int i = 0; i < HXLogIn::kFieldCount; ++i)
          if (HXEdit* e = l->GetField(i)) e->SetText(fields[size_t(i)]);
        l->SetEnabled(enabled);
      });
}

// The shell's windows again, for the stage now laid out (display thread,
// after every old window was deleted).
void rebuild(const StageCopy& c) {
  Shell& shell = TheShell();
  if (shell.GetState() == State::kShuttingDown) return;
  if (c.welcome) {
    HXWWelcome* w = new HXWWelcome(StageW(), StageH(), 0, 0, nullptr);
    w->SetDestroyEvent(&on_welcome_out, nullptr);
    shell.welcome = w;
  }
  if (c.login || c.keyboard) {
    show_login();
    if (!c.login) DestroyAndClear(shell.login);
    if (!c.keyboard) DestroyAndClear(shell.keyboard);
    if (HXVKeyboard* kb = Live(shell.keyboard)) kb->SetEnabled(c.loginEnabled);
    restoreLogin(c);
  }
  if (c.menu) {
    if (TreeRef tree = CurrentTree()) {
      HXMSettings* button = new HXMSettings();
      button->SetMouseClickEvent(&On_M_SettingsClick, nullptr);
      button->SetTouchClickEvent(&On_T_SettingsClick, nullptr);
      shell.settingsButton = button;
      const int iw = HXDEF::hxicon_width;
      HXMenu* menu = new HXMenu(iw, StageH(), (StageW() - iw) >> 1, 0, tree.get(), true);
      menu->SetKeepAlive(tree);
      shell.menu = menu;
      menu->Reopen(c.place);  // as soon as it is made
      if (c.settings) OpenSettings();
    }
  }
  for (const BoxCopy& b : c.boxes) {
    HXMessageBox* box = b.withOk ? new HXMessageBox(StageW(), StageH(), 0, 0, b.title.c_str(), b.text.c_str())
                                 : hx_progress(b.title.c_str(), b.text.c_str());
    box->SetBackColor(uint8_t(b.back & 0xFF), uint8_t(b.back >> 8 & 0xFF), uint8_t(b.back >> 16 & 0xFF),
                      uint8_t(b.back >> 24 & 0xFF));
    if (b.onDestroy) box->SetDestroyEvent(b.onDestroy, b.user);
    if (b.isProgress) shell.msg = box;
    if (b.isReload) shell.reloadBox = box;
  }
}

// The metrics, the GL environment, the skin's pictures and the background
// for stage g (display thread, no window left).
void applyStage(const GLStageGeometry& g) {
  gEnv.SetStage(g);
  hx_apply_wall_minimums(gMonitorDpi.load(), gWall.load(), gChosenScale.load() > 0.0f, g.scale);
  HXDEF::hx_init(g.logicalWidth, g.logicalHeight);
  GLTex::SetPictureDensity(hx_picture_density(g.scale));
  // Every picture and glyph kept for the whole run goes, and loads again for
  // the new stage (normal or big, at the new density) when next used.
  glrelease::ReleaseAll();
  HXFuncGfx::gFuncGfx.Dispose();
  hx_background_prepare();
}

}  // namespace

GLStageGeometry hx_stage_attach(PlatformWindow* window, float commandLineScale, int settingsPercent) {
  gWindow = window;
  if (window) gMonitorDpi = PlatformWindow::PrimaryMonitorDpi();
  float chosen = 0.0f;
  if (commandLineScale > 0.0f)
    chosen = hx_stage_scale_for(commandLineScale, 0, 1.0f);
  else if (settingsPercent > 0)
    chosen = hx_stage_scale_for(0.0f, settingsPercent, 1.0f);
  gChosenScale = chosen;
  GLStageGeometry g;
  if (!window) return g;
  const float s = currentScale();
  window->SetMinimumSize(static_cast<int>(std::ceil(320.0f * s)), static_cast<int>(std::ceil(480.0f * s)));
  window->SetResizeListener([window](int, int) {
    notePlace(window);
    hx_stage_size_changed();
  });
  window->SetStageCommandHook(&hx_stage_command);
  notePlace(window);
  int fw = 0, fh = 0;
  window->GetPixelSize(fw, fh);
  g = GLStageFor(fw, fh, s);
  std::lock_guard<std::mutex> lock(gInitialLock);
  gInitial = g;
  return g;
}

void hx_stage_apply_initial() {
  GLStageGeometry g;
  {
    std::lock_guard<std::mutex> lock(gInitialLock);
    g = gInitial;
  }
  if (!g.Valid()) return;
  gEnv.SetStage(g);
  GLTex::SetPictureDensity(hx_picture_density(g.scale));
}

float hx_stage_scale() {
  return gEnv.GetDrawScale();
}

void hx_relayout_stage(bool evenIfUnchanged) {
  GLSurface* surface = gEnv.GetWin();
  if (!surface) return;
  Shell& shell = TheShell();
  if (shell.GetState() == State::kShuttingDown) return;
  int fw = 0, fh = 0;
  surface->GetPixelSize(fw, fh);
  const GLStageGeometry g = GLStageFor(fw, fh, currentScale());
  if (!g.Valid()) return;  // minimised: nothing to lay out for
  const GLStageGeometry now = gEnv.GetStage();
  if (gEnv.HasStage() && g == now && !evenIfUnchanged) return;
  // Only the place in the window changed (the same logical stage at the same
  // scale): no window needs to be made again.
  if (gEnv.HasStage() && !evenIfUnchanged && g.logicalWidth == now.logicalWidth &&
      g.logicalHeight == now.logicalHeight && g.scale == now.scale && g.deviceWidth == now.deviceWidth &&
      g.deviceHeight == now.deviceHeight) {
    gEnv.SetStage(g);
    hx_background_prepare();
    return;
  }

  StageCopy copy = copyStage();
  // Every window goes, as on a reload; the new ones are made once the pass
  // has deleted the old (a menu's destructor resets the navigation the new
  // one would use).
  std::vector<uint64_t> going;
  for (GLWindow* w : GLWindow::GetWindowsArray()) going.push_back(w->Id());
  for (GLWindow* w : GLWindow::GetWindowsArray())
    if (!w->GetParent()) w->Destroy();
  for (GLWindow* w : GLWindow::GetWindowsArray())
    if (GLWindow::WinExist(w)) w->Destroy();
  ForgetSessionWindows();
  shell.welcome = nullptr;
  shell.reloadBox = nullptr;
  GLWindow::gWinMng.AfterDeleted(std::move(going), [g, copy = std::move(copy)] {
    applyStage(g);
    rebuild(copy);
  });
}

void hx_stage_size_changed() {
  if (const uint64_t t = gSettleTimer.exchange(0)) GLWindow::gWinMng.CancelTimer(t);
  gSettleTimer = GLWindow::gWinMng.After(gSettleMs.load(), [] {
    gSettleTimer = 0;
    hx_relayout_stage();
    PlatformWindowPlace p;
    bool have = false;
    {
      std::lock_guard<std::mutex> lock(gPlaceLock);
      p = gLastPlace;
      have = gHavePlace;
    }
    if (have) saveGeometry(p);
  });
}

void hx_set_stage_settle_ms(unsigned ms) {
  gSettleMs = ms;
}

void hx_stage_set_wall_distance(bool wall) {
  if (gWall.exchange(wall) == wall) return;
  // Only a stage that follows the screen changes (a window smaller than the
  // minimum stage at the new scale draws it at a smaller one).
  if (gChosenScale.load() > 0.0f || !gWindow.load()) return;
  hx_stage_size_changed();
}

bool hx_stage_wall_distance() {
  return gWall.load();
}

void hx_stage_apply_settings(const HXSettings& settings) {
  hx_stage_set_wall_distance(settings.wall_distance);
  const float chosen = settings.scale_percent > 0 ? hx_stage_scale_for(0.0f, settings.scale_percent, 1.0f) : 0.0f;
  if (chosen != gChosenScale.load()) {
    gChosenScale = chosen;
    gScaleChosenHere = true;
    hx_relayout_stage();
  }
  if (PlatformWindow* w = gWindow.load()) {
    if (settings.fullscreen != w->IsFullScreen()) {
      gFullScreenChosenHere = true;
      w->SetFullScreen(settings.fullscreen);
    }
  }
}

void hx_stage_command(PlatformStageCommand command) {
  PlatformWindow* w = gWindow.load();
  if (!w) return;
  switch (command) {
    case PlatformStageCommand::kToggleFullScreen:
      gFullScreenChosenHere = true;
      w->SetFullScreen(!w->IsFullScreen());
      return;
    case PlatformStageCommand::kZoomIn:
    case PlatformStageCommand::kZoomOut:
      gChosenScale = hx_stage_zoom_step(currentScale(), command == PlatformStageCommand::kZoomIn);
      break;
    case PlatformStageCommand::kZoomReset:
      gChosenScale = 0.0f;
      break;
  }
  gScaleChosenHere = true;
  const float s = currentScale();
  w->SetMinimumSize(static_cast<int>(std::ceil(320.0f * s)), static_cast<int>(std::ceil(480.0f * s)));
  hx_stage_size_changed();
}

void hx_stage_save_geometry() {
  PlatformWindow* w = gWindow.load();
  if (!w) return;
  notePlace(w);
  saveGeometry(w->CurrentPlace());
}

void hx_stage_detach() {
  hx_stage_save_geometry();
  if (PlatformWindow* w = gWindow.exchange(nullptr)) {
    w->SetResizeListener(nullptr);
    w->SetStageCommandHook(nullptr);
  }
}
