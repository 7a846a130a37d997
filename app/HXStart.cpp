#include "app/HXStart.h"

#include "base/VTranslate.h"
#include "app/HXGraphShow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HXAutoLogin.h"
#include "app/RasterPrefetch.h"
#include "model/HXData.h"
#include "model/HXDEF.h"
#include "app/HXHandOver.h"
#include "app/HXHomesPage.h"
#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXDesktopNotice.h"
#include "app/HXKeys.h"
#include "app/RasterObjects.h"
#include "model/HXInterface.h"
#include "app/HXLogIn.h"
#include "elements/HXMessageBox.h"
#include "app/SavedFiles.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "elements/HXVKeyboard.h"
#include "app/HXWWelcome.h"
#include "app/LoginFile.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "base/VLog.h"
#include "base/VTime.h"
#include "elements/HXCamera.h"
#include "elements/HXElementKinds.h"
#include "gl/GLRelease.h"
#include "gl/GLEnv.h"
#include "gl/GLStage.h"
#include "gl/GLTex.h"
#include "gl/VDisplay.h"
#include "net/obrError.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformBrowser.h"
#include "ui/HXQuad.h"

using namespace hxshell;

const char* const kGuidePage = "guide/index.html";

namespace {

GLTex gFondo;       // the background picture, for the whole run
GLTex gFondoOuter;  // the same picture over the whole window (shares its texture)
int gOuterW = 0, gOuterH = 0;

// The texture rectangle of the part of the picture under a window rectangle
// (left, top, width, height from the window's top-left), when the picture
// covers a W x H window (scaled to fill it, centred, cropped).
hxquad::Tex coverPart(const GLTex& pic, float W, float H, float left, float top, float width, float height) {
  const float pw = float(std::max(1u, pic.GetBitmapWidth())), ph = float(std::max(1u, pic.GetBitmapHeight()));
  const float k = std::max(W / pw, H / ph);
  const float dw = pw * k, dh = ph * k;
  const float ox = (W - dw) * 0.5f, oy = (H - dh) * 0.5f;
  const float u = pic.GetTexU(), v = pic.GetTexV();
  const float s0 = (left - ox) / dw, s1 = (left + width - ox) / dw;
  // Picture rows are bottom first: t counts from the bottom.
  const float t1 = 1.0f - (top - oy) / dh, t0 = 1.0f - (top + height - oy) / dh;
  return hxquad::Tex(s0 * u, t0 * v, s1 * u, t1 * v);
}

// Frames queued as the windows close at quit (a weekly program is sent when its
// window closes) get up to this long to leave before the session is closed.
constexpr unsigned kDrainMs = 1000;
// The shutdown box gets this long to be drawn (a display loop that does not
// run any more draws nothing, and the shutdown goes on).
constexpr int kBoxShownMs = 1000;
// Pending keyring calls get this long at quit.
constexpr int kKeyringMs = 1000;

std::string settingsPath() {
  return std::string(vglobe::gwork) + kSettingsFileName;
}

}  // namespace

void hx_background_prepare() {
  if (!gFondo.GetTexture() && !hx_load_picture(&gFondo, vglobe::gdata, "fondo.vpg")) return;
  glrelease::Register(&gFondo, [] { gFondo.Dispose(), gFondoOuter.Dispose(), gOuterW = gOuterH = 0; });
  const GLDCSize s = GLEnv::MainSize();
  const float a = s.height ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
  // The stage shows the part of the picture that covers the whole window
  // under it (all of it, on a stage of the picture's own shape).
  const GLEnv* env = GLEnv::GetMainEnv();
  const GLStageGeometry g = env ? env->GetStage() : GLStageGeometry();
  const hxquad::Tex part =
      g.Valid() && g.windowWidth > 0
          ? coverPart(gFondo, float(g.windowWidth), float(g.windowHeight), float(g.left), float(g.top),
                      float(g.deviceWidth), float(g.deviceHeight))
          : coverPart(gFondo, float(s.width), float(s.height), 0.0f, 0.0f, float(s.width), float(s.height));
  hxquad::Rect(gFondo, -a, -1.0f, a, 1.0f, part);
  gOuterW = gOuterH = 0;  // the window's copy is made again when next drawn
}

void hx_background_draw() {
  gFondo.Draw();
}

void hx_background_window(void*, int windowWidth, int windowHeight, const GLStageGeometry&) {
  if (!gFondo.GetTexture() || windowWidth <= 0 || windowHeight <= 0) return;
  if (gOuterW != windowWidth || gOuterH != windowHeight) {
    gFondoOuter.AssignTexture(gFondo.GetTexture());
    const float W = float(windowWidth), H = float(windowHeight);
    hxquad::Rect(gFondoOuter, 0.0f, 0.0f, W, H, coverPart(gFondo, W, H, 0.0f, 0.0f, W, H));
    gOuterW = windowWidth;
    gOuterH = windowHeight;
  }
  gFondoOuter.Draw();
}

void hx_open(VDisplay* display) {
  Shell& shell = TheShell();
  shell.display = display;
  hx_check_saved_files();  // before anything reads them
  hxsession::Restart();
  hxhomes::Install();
  shell.net.m_onAuthenticate = &OnAuthenticate;
  shell.net.m_onData = &OnInterfaceData;
  shell.net.m_onInfo = &OnServerInfo;
  shell.net.m_onServerTerminated = &OnServerShutdown;
  shell.net.m_onReload = &OnReloadInterface;
  shell.net.m_onOxaVersion = &OnVersion;
  shell.net.m_onConnectionLost = &OnConnectionLost;
  HXData::SetNetClient(&shell.net);
  // The program's keys and the keyboard's way through the stage.
  hxkeys::Install(gEnv.GetEventManager());
  hx_register_elements();  // the rows of every window create their control elements
  hx_graph_install();      // a row's long press or H opens its history graph

  shell.startSettings = HXSettings();
  hxio::ReadSettings(settingsPath(), shell.startSettings);  // missing: the defaults
  if (hx_command_line().demo) {
    // --demo: the demo at once, with the saved display choices, whatever
    // the start choices say.
    HXDEF::hxwin_fx = shell.startSettings.win_fx;
    HXDEF::hxtemp_unit = shell.startSettings.fahrenheit ? 1 : 0;
    connect("demo", "demouser", "trialpw");
  } else if (shell.startSettings.show_welcome) {
    WinLock lock;
    shell.SetState(State::kWelcome);
    HXWWelcome* w = new HXWWelcome(StageW(), StageH(), 0, 0, nullptr);
    w->SetDestroyEvent(&on_welcome_out, nullptr);
    shell.welcome = w;
  } else {
    start_interface();
  }
}

void on_welcome_out(GLWindow* window, void*) {
  TheShell().welcome = nullptr;
  switch (static_cast<HXWWelcome*>(window)->GetWelcomeAction()) {
    case HXWWelcome::kStart:
      start_interface();
      break;
    case HXWWelcome::kDemo:
      connect("demo", "demouser", "trialpw");
      break;
    case HXWWelcome::kDiscover:
      launch_browser();
      break;
    default:
      break;
  }
}

void start_interface() {
  TheShell().SetState(State::kLogin);
  HXDEF::hxwin_fx = TheShell().startSettings.win_fx;
  HXDEF::hxtemp_unit = TheShell().startSettings.fahrenheit ? 1 : 0;
  if (TheShell().startSettings.show_login) {
    show_login();
    return;
  }
  std::vector<HXLoginEntry> entries;
  if (!hxio::ReadLogins(std::string(vglobe::gwork) + kLoginFileName, entries)) {
    show_login();
    hx_notice(trw("Connection").c_str(), trw("Connection settings not saved").c_str());
    vlog::Write(vlog::Severity::Warning, "shell", "No saved login to start with (login.xml missing or unreadable)");
    return;
  }
  // The saved password comes from the keyring, which may prompt: the
  // progress box shows meanwhile and the connection starts when it answers.
  {
    WinLock lock;
    if (!Live(TheShell().msg)) TheShell().msg = hx_progress(trw("Login").c_str(), trw("Connecting...").c_str());
  }
  hxkeyring::Run([entries = std::move(entries)](CredentialStore& store) mutable {
    hx_fill_passwords(entries, store);
    HXAutoLogin login;
    const bool chosen = hx_choose_auto_login(entries, login);
    for (HXLoginEntry& e : entries) std::fill(e.psw.begin(), e.psw.end(), L'\0');
    OnDisplay([chosen, login]() mutable {
      // connect() opens its own progress box (this one may not even be
      // created yet, and the display thread must not wait for it).
      DestroyAndClear(TheShell().msg);
      if (chosen) {
        connect(login.address.c_str(), login.user.c_str(), login.psw.c_str());
      } else {
        show_login();
      }
      std::fill(login.psw.begin(), login.psw.end(), '\0');
    });
  });
}

void hx_close() {
  Shell& shell = TheShell();
  shell.SetState(State::kShuttingDown);  // nothing new starts from here on
  {
    WinLock lock;
    hx_progress(L"oxa remote", trw("Shutting down...").c_str());
  }
  // The box is on screen once the display pass that made it has swapped.
  WaitDisplayPass(kBoxShownMs);
  if (VDisplay* d = shell.display.load()) d->Stop();
  // Windows closed by the stop may have queued their last changes: let them
  // leave (bounded) before the session is closed, which discards the queue.
  shell.net.WaitSent(kDrainMs);
  shell.net.Close();  // also ends a handshake that is still waiting
  hx_interface_requested(false);
  // No worker may outlive the program inside the session client: each one
  // ends once the session is closed, and every one is joined.
  JoinAllWorkers();
  // Saves still queued are written, then the thread is joined.
  hxio::Stop();
  hxdesktop::Stop();
  // A keyring that still prompts does not keep the program alive (its
  // thread is the one left behind; it touches nothing of ours).
  hxkeyring::Abandon(kKeyringMs);
  TakeCurrentTree();
  HXCamera::WaitVideo();  // the stopped display deleted the cameras; their streams close on workers
}

void hx_background() {
  {
    WinLock lock;
    if (Live(TheShell().welcome) || Live(TheShell().login) || Live(TheShell().keyboard)) return;
  }
  hx_logout(nullptr);
}

void hx_foreground() {}

void hx_rotate(int angle) {
  HXCamera::RotateVideo(angle);
}

void launch_browser() {
  // The desktop's opener is started directly (no shell ever parses the
  // address), on the I/O thread: it may take seconds to answer.
  const std::string guide = std::string(vglobe::gdata) + kGuidePage;
  hxio::OpenFile(guide, [guide](bool opened) {
    if (opened) {
      PlatformApp::Terminate();
      return;
    }
    vlog::Write(vlog::Severity::Warning, "shell",
                "Could not open the user guide " + guide + " (missing, or no xdg-open)");
    connect("demo", "demouser", "trialpw");
  });
}
