// The program core as it runs for a user: the display loop on its own thread
// drawing into a hidden 320 × 480 window, the shell's start decision, the
// session client, and oxa-sim on a free loopback port. The test thread plays
// the platform's event thread: input goes in through the event manager's entry
// points; frames are read back on the display thread just before the swap.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "model/HXDEF.h"
#include "base/VRedraw.h"
#include "base/vMutex.h"
#include "gl/GLWinMng.h"
#include "elements/HXEdit.h"
#include "app/HXLogIn.h"
#include "elements/HXMessageBox.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/HXStage.h"
#include "app/HXStart.h"
#include "elements/HXVKeyboard.h"
#include "app/HXWSettings.h"
#include "app/HXWWelcome.h"
#include "model/SettingsFile.h"
#include "app/LoginFile.h"
#include "model/HXData.h"
#include "app/HXHandOver.h"
#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/Raster.h"
#include "model/vglobe.h"
#include "elements/HXButton.h"
#include "gl/GLEventMng.h"
#include "gl/GLWindow.h"
#include "platform/CredentialStore.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/GoldenImage.h"
#include "support/OxaSimProcess.h"
#include "support/Waits.h"
#include "e2e/ShellTestReset.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"
#include "ui/HXMenuLayout.h"
#include "ui/HXWindow.h"

namespace e2e {

// The stage: 320 × 480 unless a program of the suite is built for another
// (the gallery's tall panel).
#ifndef OXA_STAGE_WIDTH
#define OXA_STAGE_WIDTH 320
#endif
#ifndef OXA_STAGE_HEIGHT
#define OXA_STAGE_HEIGHT 480
#endif
#ifndef OXA_STAGE_SCALE
#define OXA_STAGE_SCALE 1
#endif
// The window's pixels and the scale the stage is drawn at (a program of the
// suite built for another scale or a landscape window lays its stage out as
// start-up does: the window's pixels divided by the scale).
constexpr int kStageW = OXA_STAGE_WIDTH, kStageH = OXA_STAGE_HEIGHT;
constexpr float kStageScale = float(OXA_STAGE_SCALE);
inline bool StageIsLaidOut() {
  return kStageScale != 1.0f || kStageW * 3 > kStageH * 2;
}

// One display loop for the whole test process.
class Display {
 public:
  static Display& Get() {
    static Display d;
    return d;
  }
  bool Ok() const { return ok_; }
  GLTestContext& Ctx() { return *ctx_; }

  // The next frame drawn, read on the display thread before its swap; an
  // empty one (and a failure) when none came. Never call it holding the
  // window lock: the display thread needs it to draw.
  FrameImage NextFrame() {
    std::unique_lock<std::mutex> lock(m_);
    want_ = true;
    got_ = false;
    VRedraw::Mark();  // an idle stage draws no frame of its own
    if (!cv_.wait_for(lock, std::chrono::seconds(5), [this] { return got_; })) {
      want_ = false;
      ADD_FAILURE() << "no frame was drawn within 5 s";
      return FrameImage();
    }
    return frame_;
  }

  // The next frame the loop draws by itself (nothing forces it): Arm() before
  // making the change, Take() after; false when no frame came within `ms`.
  void Arm() {
    std::lock_guard<std::mutex> lock(m_);
    want_ = true;
    got_ = false;
  }
  bool Take(FrameImage* out, int ms) {
    std::unique_lock<std::mutex> lock(m_);
    if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return got_; })) {
      want_ = false;
      return false;
    }
    *out = frame_;
    return true;
  }

  // Waits until the stage is at rest: no frame drawn by itself (an
  // animation, a fade) for `quietMs`; false if it never rests within 10 s.
  bool Rest(int quietMs = 300) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      Arm();
      FrameImage f;
      if (!Take(&f, quietMs)) return true;
    }
    return false;
  }

  // Frames presented so far (the display loop presents only changed frames,
  // so a count that grows means the display thread is drawing).
  uint64_t FramesShown() const { return shown_.load(); }

  ~Display() {
    if (ok_) RasterStop();  // unbinds the window before the context goes
  }

 private:
  Display() {
    HXDEF::hx_init(kStageW, kStageH);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    ctx_.reset(new GLTestContext(kStageW, kStageH));
    if (!ctx_->Ok()) return;
    if (StageIsLaidOut()) {
      const GLStageGeometry g = hx_stage_attach(&ctx_->GetWindow(), kStageScale, 0);
      HXDEF::hx_init(g.logicalWidth, g.logicalHeight);
    }
    ctx_->MakeCurrent(false);
    ctx_->SetBeforeSwap([this] {
      ++shown_;
      std::lock_guard<std::mutex> lock(m_);
      if (!want_) return;
      frame_ = CaptureFrame(0, 0, kStageW, kStageH);
      want_ = false;
      got_ = true;
      cv_.notify_all();
    });
    ok_ = RasterStart(ctx_.get());
  }
  std::unique_ptr<GLTestContext> ctx_;
  bool ok_ = false;
  std::mutex m_;
  std::condition_variable cv_;
  bool want_ = false, got_ = false;
  FrameImage frame_;
  std::atomic<uint64_t> shown_{0};
};

// Reads window state under the window lock: the display thread changes it.
// Only reads: the window manager's own unlock would mark a frame to draw,
// which would keep an idle stage from ever settling.
template <typename F>
auto Locked(F f) -> decltype(f()) {
  vMutexLocker lock(GLWindow::gWinMng.Mutex());
  return f();
}

// Polls until pred() holds (every 10 ms, up to ms of wall-clock time). The
// predicate runs under the window lock, so it may read any window.
inline bool WaitFor(const std::function<bool()>& pred, int ms = 8000) {
  return testwait::Eventually([&] { return Locked(pred); }, std::chrono::milliseconds(ms),
                              std::chrono::milliseconds(10));
}

// Whether a press at p (screen pixels) would be delivered to w or to one of
// its children: the hit test finds it there, it is created, enabled and not
// on its way out, and no window outside w holds the capture. Under the lock.
inline bool Reaches(GLWindow* w, const BiInt& p) {
  auto within = [w](GLWindow* c) {
    for (GLWindow* a = c; a; a = a->GetParent())
      if (a == w) return true;
    return false;
  };
  if (!GLWindow::WinExist(w)) return false;
  GLWindow* capture = GLWindow::gWinMng.GetCapture();
  if (capture && !within(capture)) return false;
  GLWindow* hit = GLWindow::gWinMng.HitTest(p);
  return hit && within(hit) && hit->GetCreated() && hit->GetEnabled() &&
         hit->GetPendingState() != GLWindow::kDestroyPending;
}

// The centre of a window on screen (under the lock).
inline BiInt Centre(const GLWindow* w) {
  const GLRect r = w->GetScreenRect();
  return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Where a press picks icon i of the menu as it stands now (scrolled, narrowed
// or not, in a column or a grid): the middle of the icon's part in view; x -1
// when the icon is out of sight. Under the lock.
inline BiInt IconPoint(HXMenu* menu, int i) {
  const GLRect r = menu->GetScreenRect();
  const GLRect k = menu->IconRect(size_t(i));
  const int top = std::max(k.top, 0), bottom = std::min(k.bottom, r.bottom - r.top);
  if (bottom - top < 4) return BiInt(-1, -1);
  const BiInt at((k.left + k.right) / 2, (top + bottom) / 2);
  if (menu->IconAtPoint(at) != i) return BiInt(-1, -1);
  return BiInt(r.left + at.x, r.top + at.y);
}

// Pixels of two frames of one size that differ by more than `tolerance` in a
// channel.
inline int DifferingPixels(const FrameImage& a, const FrameImage& b, int tolerance = 24) {
  int n = 0;
  for (int y = 0; y < a.height && y < b.height; ++y)
    for (int x = 0; x < a.width && x < b.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > tolerance) {
          ++n;
          break;
        }
  return n;
}

// The wheel's way to icon i of the menu (-1 down, 1 up), 0 when it is in
// sight. Under the lock.
inline float IconDirection(HXMenu* menu, int i) {
  const GLRect r = menu->GetScreenRect();
  const GLRect k = menu->IconRect(size_t(i));
  if (k.bottom <= 4) return 1.0f;
  if (k.top >= r.bottom - r.top - 4) return -1.0f;
  return 0.0f;
}

// The window an icon of the main menu opened has come in: the menu made room
// for it (narrowed to the strip) and neither the window's entrance nor the
// menu's own change of width plays any more. Under the lock.
inline bool WindowIn(HXMenu* menu) {
  HXWindow* w = HXMenu::gWin;
  return w && GLWindow::WinExist(w) && w->GetCreated() && w->GetVisible() && GLWindow::WinExist(menu) &&
         menu->GetRect().left == 0 && !menu->Animating();
}

// The menus on the stage that are not on their way out.
inline int CountMenus() {
  hxshell::WinLock lock;
  int n = 0;
  for (GLWindow* w : GLWindow::GetWindowsArray())
    if (dynamic_cast<HXMenu*>(w) && w->GetPendingState() != GLWindow::kDestroyPending) ++n;
  return n;
}

// Waits until the display thread has run every job handed to it so far, and
// the jobs those handed on in turn (two passes): whatever they were to show
// is on the stage or never will be.
inline bool DisplayCaughtUp(int ms = 8000) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  GLWindow::gWinMng.Post([done] { GLWindow::gWinMng.Post([done] { *done = true; }); });
  return testwait::Eventually([&] { return done->load(); }, std::chrono::milliseconds(ms));
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Display::Get().Ok()) << "no GL display (run the tests under xvfb-run)";
    char tmpl[] = "/tmp/oxa-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    work_ = std::string(tmpl) + "/";
    std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", work_.c_str());
    hxshell::SetCredentials(std::make_unique<CredentialStoreMemory>());
    hx_set_reload_pause(100);
  }
  void TearDown() override {
    if (!Display::Get().Ok()) return;
    shelltest::ShellTestReset();
    sim_.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(work_, ignored);
  }

  void StartSim(const std::string& interfaceFile = OXA_E2E_DIR "/home.xml") {
    std::string error;
    OxaSimProcess::Files f(OXA_E2E_DIR "/users.txt", interfaceFile, "",
                           {"--server-version", "sim 9.1", "--heartbeat-ms", "1000"});
    ASSERT_TRUE(sim_.Start(f, &error)) << error;
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(sim_.Port()); }

  GLEventMng* Ev() { return gEnv.GetEventManager(); }
  // Injected input is queued for the display thread; the helpers below return
  // once it has been dispatched there, as a user's next action comes after
  // the program took the last one.
  void Click(int x, int y) {
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
    EXPECT_TRUE(DisplayCaughtUp()) << "the click was not dispatched";
  }
  // Clicks the centre of a window (screen coordinates), once a click there
  // reaches it (created, in place, nothing over it).
  void ClickWindow(GLWindow* w) {
    BiInt at(-1, -1);
    ASSERT_TRUE(WaitFor([&] {
      if (!GLWindow::WinExist(w)) return false;
      at = Centre(w);
      return Reaches(w, at);
    })) << "a click at the window's centre never reached it";
    Click(at.x, at.y);
  }
  // Clicks p once a click there reaches the shell's window h.
  template <typename T>
  void ClickWhenReached(const hxshell::WinHandle<T>& h, const BiInt& p) {
    ASSERT_TRUE(WaitFor([&] {
      T* w = hxshell::Live(h);
      return w && Reaches(w, p);
    })) << "a click at "
        << p.x << "," << p.y << " never reached the window";
    Click(p.x, p.y);
  }
  // Clicks icon i of a menu once the menu stands still and takes the click;
  // an icon out of sight is first brought in with the wheel, as a user would.
  bool ClickIcon(HXMenu* menu, int i) {
    for (int notches = 0; notches < 100; ++notches) {
      BiInt at(-1, -1), over(-1, -1);
      float towards = 0.0f;
      const bool ok = WaitFor([&] {
        if (!GLWindow::WinExist(menu) || menu->Animating()) return false;
        at = IconPoint(menu, i);
        if (at.x >= 0) return Reaches(menu, at);
        towards = IconDirection(menu, i);
        over = Centre(menu);
        return towards != 0.0f;
      });
      if (!ok) return false;
      if (at.x >= 0) {
        Click(at.x, at.y);
        return true;
      }
      Ev()->_fireMouseWheel(over, 0, towards, 0);
      if (!DisplayCaughtUp()) return false;
    }
    return false;
  }
  // Waits until the window exists and has been created on screen.
  template <typename T>
  T* WaitLive(const hxshell::WinHandle<T>& p, int ms = 8000) {
    T* found = nullptr;
    WaitFor(
        [&] {
          hxshell::WinLock lock;
          found = hxshell::Live(p);
          return found && found->GetHitRect().left >= 0;
        },
        ms);
    return found;
  }
  // The topmost message box, if any.
  HXMessageBox* TopBox() {
    hxshell::WinLock lock;
    HXMessageBox* top = nullptr;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* b = dynamic_cast<HXMessageBox*>(w))
        if (b->GetPendingState() != GLWindow::kDestroyPending) top = b;
    return top;
  }
  // A shown message box with this text, or null.
  HXMessageBox* FindBox(const std::wstring& text) {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* b = dynamic_cast<HXMessageBox*>(w))
        if (b->GetPendingState() != GLWindow::kDestroyPending && b->IsCreated() && b->GetMsgText() == text) return b;
    return nullptr;
  }
  // A shown message box whose text starts with `head` (a first line), or null.
  HXMessageBox* FindBoxStarting(const std::wstring& head) {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* b = dynamic_cast<HXMessageBox*>(w))
        if (b->GetPendingState() != GLWindow::kDestroyPending && b->IsCreated() &&
            b->GetMsgText().compare(0, head.size(), head) == 0)
          return b;
    return nullptr;
  }
  HXMessageBox* WaitBoxStarting(const std::wstring& head, int ms = 8000) {
    HXMessageBox* box = nullptr;
    WaitFor([&] { return (box = FindBoxStarting(head)) != nullptr; }, ms);
    return box;
  }
  // Waits for a box showing `text`; returns it (null on time-out).
  HXMessageBox* WaitBox(const std::wstring& text, int ms = 8000) {
    HXMessageBox* box = nullptr;
    WaitFor([&] { return (box = FindBox(text)) != nullptr; }, ms);
    return box;
  }
  // Waits until a destroyed window has been deleted by the display pass (a
  // window still waiting for that pass is still hit by the pointer).
  bool WaitGone(const GLWindow* w, int ms = 5000) {
    return WaitFor([&] { return !GLWindow::WinExist(w); }, ms);
  }
  // The version text the settings window shows (written on the display thread).
  static std::wstring VersionText() {
    hxshell::WinLock lock;
    return HXDEF::hxversion;
  }
  // The notice's OK button, near the bottom of the stage: clicked once a
  // click there reaches it (the button is made after the box).
  void PressOk(HXMessageBox* box) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitFor([&] { return OkReady(box); })) << "the notice's OK button never took a click";
    const BiInt ok = OkPoint();
    Click(ok.x, ok.y);
  }
  // The middle of the notice's OK button (the big stage's button is taller).
  static BiInt OkPoint() {
    return BiInt(HXDEF::hxstage_width / 2,
                 HXDEF::hxstage_height - (HXDEF::hxstage_height > HXDEF::kBigStageHeight ? 42 : 30));
  }
  // The box's OK button (not the box around it) takes a click now.
  static bool OkReady(HXMessageBox* box) {
    return Reaches(box, OkPoint()) && GLWindow::gWinMng.HitTest(OkPoint()) != box;
  }

  // Types text on the on-screen keyboard (switching key sets and shift as needed).
  void TypeOnKeyboard(const std::wstring& text);
  void PressKeyCell(int col, int row) {
    const int kh = HXDEF::hxkeyboard_height;
    const int y0 = 480 - kh + (kh - 4 * HXDEF::hxkey_height) / 2;
    Click(col * HXDEF::hxkey_width + HXDEF::hxkey_width / 2, y0 + row * HXDEF::hxkey_height + HXDEF::hxkey_height / 2);
  }
  void Enter() { PressKeyCell(9, 3); }

  // From the welcome window to a filled-in login, Return pressed.
  void LogInThroughKeyboard(const std::string& user, const std::string& psw);
  // The menu of a successful login.
  HXMenu* WaitMenu() { return WaitLive(hxshell::TheShell().menu, 15000); }
  // Starts the program on the welcome window, chooses the demo and waits for
  // its menu, made and at rest; null when any step did not come.
  HXMenu* OpenDemoMenu() {
    if (!hx_write_settings(work_ + kSettingsFileName, HXSettings())) return nullptr;
    hx_open(&raster);
    HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
    if (!wlc || !WaitFor([&] { return wlc->GetButton(HXWWelcome::kDemo) != nullptr; })) return nullptr;
    ClickWindow(Locked([&] { return wlc->GetButton(HXWWelcome::kDemo); }));
    HXMenu* menu = WaitMenu();
    if (!menu || !WaitFor([&] { return menu->GetCreated() && menu->GetIconCount() > 0 && !menu->Animating(); }))
      return nullptr;
    return menu;
  }
  // Opens home.xml's Lights window from the menu; its screen rectangle once
  // it has slid in (left at -1 when it did not open).
  GLRect OpenLightsWindow(HXMenu* menu) {
    GLRect r{-1, -1, -1, -1};
    if (!ClickIcon(menu, 0)) return r;
    if (!WaitFor([&] { return WindowIn(menu); })) return r;
    return Locked([&] { return HXMenu::gWin ? HXMenu::gWin->GetScreenRect() : r; });
  }
  // Where the first row's switch sits in that window (right end of the row).
  static BiInt FirstSwitch(const GLRect& wr) {
    const int titleBar = 30;
    return BiInt(wr.right - 30, wr.top + titleBar + 28);
  }

  OxaSimProcess sim_;
  std::string work_;
};

inline void Program::TypeOnKeyboard(const std::wstring& text) {
  HXVKeyboard* kb = WaitLive(hxshell::TheShell().keyboard);
  ASSERT_NE(kb, nullptr);
  const auto& sets = HXVKeyboard::gLayout.sets;
  for (wchar_t c : text) {
    int set = -1, index = -1;
    bool shift = false;
    for (size_t s = 0; s < sets.size() && set < 0; ++s)
      for (int i = 0; i < HXVKeyLayout::kCharKeys; ++i) {
        if (sets[s][i].chr[0] == c) {
          set = int(s);
          index = i;
          break;
        }
        if (sets[s][i].chr_shift[0] == c && sets[s][i].chr[0] != 0) {
          set = int(s);
          index = i;
          shift = true;
          break;
        }
      }
    ASSERT_GE(set, 0) << "no key for " << int(c);
    while (Locked([&] { return kb->GetKeySet(); }) != set) PressKeyCell(0, 3);  // func
    if (Locked([&] { return kb->GetShift(); }) != shift) PressKeyCell(0, 2);    // shift
    const int col = index < 20 ? index % 10 : 2 + (index - 20);
    const int row = index < 20 ? index / 10 : 2;
    PressKeyCell(col, row);
  }
  if (Locked([&] { return kb->GetShift(); })) PressKeyCell(0, 2);
}

inline void Program::LogInThroughKeyboard(const std::string& user, const std::string& psw) {
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(WaitFor([&] { return login->IsReady(); }));
  const std::string address = Address();
  ClickWindow(Locked([&] { return login->GetField(HXLogIn::kAddress); }));
  TypeOnKeyboard(std::wstring(address.begin(), address.end()));
  ClickWindow(Locked([&] { return login->GetField(HXLogIn::kUser); }));
  TypeOnKeyboard(std::wstring(user.begin(), user.end()));
  ClickWindow(Locked([&] { return login->GetField(HXLogIn::kPassword); }));
  TypeOnKeyboard(std::wstring(psw.begin(), psw.end()));
  Enter();
}

}  // namespace e2e

namespace e2e {

// A program that skips the welcome window and types on the hardware keyboard
// (key events through the event manager, as the platform delivers them).
class Session : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (HasFatalFailure()) return;
    HXSettings st;
    st.show_welcome = false;
    st.reconnect = reconnect_;
    ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  }
  // Whether the settings let the shell reconnect by itself (set before SetUp).
  bool reconnect_ = true;
  void Type(const std::wstring& text) {
    for (wchar_t c : text) {
      const wchar_t w[2] = {c, 0};
      const unsigned long code = c == L' ' ? 49 : 0;
      Ev()->_fireKeyDown(code, nullptr, w);
      Ev()->_fireKeyUp(code, nullptr, w);
    }
    EXPECT_TRUE(e2e::DisplayCaughtUp()) << "the keys were not dispatched";
  }
  void Return() {
    const wchar_t w[2] = {L'\r', 0};
    Ev()->_fireKeyDown(36, nullptr, w);
    Ev()->_fireKeyUp(36, nullptr, w);
    EXPECT_TRUE(e2e::DisplayCaughtUp()) << "the key was not dispatched";
  }
  // Fills the login window (already shown) and presses Return.
  void FillLogin(const std::string& user, const std::string& psw) {
    HXLogIn* login = WaitLive(hxshell::TheShell().login);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(WaitFor([&] { return login->IsReady() && login->GetEnabled(); }));
    // A saved password comes from the keyring thread into an empty password
    // field: let it arrive first, or it may land between clearing the field
    // and typing into it.
    ASSERT_TRUE(hxkeyring::Drain(10000));
    ASSERT_TRUE(DisplayCaughtUp());
    const std::string address = Address();
    const std::pair<int, std::string> fields[] = {
        {HXLogIn::kAddress, address}, {HXLogIn::kUser, user}, {HXLogIn::kPassword, psw}};
    for (const auto& f : fields) {
      HXEdit* e = Locked([&] { return login->GetField(f.first); });
      ClickWindow(e);
      for (size_t i = Locked([&] { return e->GetText().size(); }); i > 0; --i) Ev()->_fireKeyDown(51, nullptr, L"");
      Type(std::wstring(f.second.begin(), f.second.end()));
    }
    Return();
  }
  HXMenu* OpenAndLogIn(const std::string& user = "alice", const std::string& psw = "wonderland") {
    hx_open(&raster);
    FillLogin(user, psw);
    return WaitMenu();
  }
  // Opens the settings window with its button in the top-left corner; the
  // window once all its boxes and buttons are made.
  HXWSettings* OpenSettingsWindow() {
    ClickWhenReached(hxshell::TheShell().settingsButton, BiInt(20, 20));
    HXWSettings* s = WaitLive(hxshell::TheShell().settings);
    if (s) {
      EXPECT_TRUE(WaitFor([&] { return SettingsMade(s); })) << "the settings window was never made";
    }
    return s;
  }
  static bool SettingsMade(HXWSettings* s) {
    if (!GLWindow::WinExist(s)) return false;
    for (int i = 0; i < HXWSettings::kBoxCount; ++i)
      if (!s->GetBox(i) || !s->GetBox(i)->GetCreated()) return false;
    for (int i = 0; i < HXWSettings::kButtonCount; ++i)
      if (!s->GetButton(i) || !s->GetButton(i)->GetCreated()) return false;
    return true;
  }
  void LogoutFromSettings() {
    HXWSettings* s = OpenSettingsWindow();
    ASSERT_NE(s, nullptr);
    ClickWindow(Locked([&] { return s->GetButton(HXWSettings::kLogout); }));
  }
};

}  // namespace e2e
