#include "app/HXStart.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/HXAutoLogin.h"
#include "app/RasterPrefetch.h"
#include "model/HXData.h"
#include "model/HXDEF.h"
#include "app/HXHandOver.h"
#include "app/HXKeyring.h"
#include "model/HXInterface.h"
#include "app/HXLogIn.h"
#include "elements/HXMessageBox.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "elements/HXVKeyboard.h"
#include "app/HXWWelcome.h"
#include "app/LoginFile.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "base/VThread.h"
#include "base/VTime.h"
#include "elements/HXCamera.h"
#include "elements/HXElementKinds.h"
#include "gl/GLRelease.h"
#include "gl/GLEnv.h"
#include "gl/GLTex.h"
#include "gl/VDisplay.h"
#include "net/obrError.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformBrowser.h"
#include "ui/HXQuad.h"

using namespace hxshell;

const char* const kProductPageUrl = "https://www.example.org/oxa-remote/";

namespace {

GLTex gFondo;  // the background picture, for the whole run
HXSettings gStartSettings;

// Frames queued as the windows close at quit (a weekly program is sent when its
// window closes) get up to this long to leave before the session is closed.
constexpr unsigned kDrainMs = 1000;
// Workers end within a poll period once the session is closed.
constexpr int kJoinMs = 5000;
// Pending saves get this long at quit; a keyring that prompts is left behind.
constexpr int kKeyringMs = 1000;

std::string settingsPath() {
  return std::string(vglobe::gwork) + kSettingsFileName;
}

}  // namespace

void hx_background_prepare() {
  if (!hx_load_picture(&gFondo, vglobe::gdata, "fondo.vpg")) return;
  glrelease::Register(&gFondo, [] { gFondo.Dispose(); });
  const GLDCSize s = GLEnv::MainSize();
  const float a = s.height ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
  hxquad::Rect(gFondo, -a, -1.0f, a, 1.0f, hxquad::Tex(0, 0, gFondo.GetTexU(), gFondo.GetTexV()));
}

void hx_background_draw() {
  gFondo.Draw();
}

void hx_open(VDisplay* display) {
  gRaster = display;
  obrin::obrError::Level = 0;
  gNetClient.m_onAuthenticate = &OnAuthenticate;
  gNetClient.m_onData = &OnInterfaceData;
  gNetClient.m_onInfo = &OnServerInfo;
  gNetClient.m_onServerTerminated = &OnServerShutdown;
  gNetClient.m_onReload = &OnReloadInterface;
  gNetClient.m_onOxaVersion = &OnVersion;
  gNetClient.m_onConnectionLost = &OnConnectionLost;
  HXData::SetNetClient(&gNetClient);
  hx_register_elements();  // the rows of every window create their control elements

  gStartSettings = HXSettings();
  hx_read_settings(settingsPath(), gStartSettings);  // missing: the defaults
  if (gStartSettings.show_welcome) {
    WinLock lock;
    HXWWelcome* w = new HXWWelcome(StageW(), StageH(), 0, 0, nullptr);
    w->SetDestroyEvent(&on_welcome_out, &gStartSettings);
    gWlc = w;
  } else {
    start_interface();
  }
}

void on_welcome_out(GLWindow* window, void*) {
  gWlc = nullptr;
  switch (static_cast<HXWWelcome*>(window)->GetWelcomeAction()) {
    case HXWWelcome::kStart:
      start_interface();
      break;
    case HXWWelcome::kDemo:
      connect("demo", "demouser", "trialpw");
      break;
    case HXWWelcome::kDiscover:
      if (!launch_browser()) connect("demo", "demouser", "trialpw");
      break;
    default:
      break;
  }
}

void start_interface() {
  HXDEF::hxwin_fx = gStartSettings.win_fx;
  HXDEF::hxtemp_unit = gStartSettings.fahrenheit ? 1 : 0;
  if (gStartSettings.show_login) {
    show_login();
    return;
  }
  std::vector<HXLoginEntry> entries;
  if (!hx_read_logins(std::string(vglobe::gwork) + kLoginFileName, entries, nullptr)) {
    show_login();
    hx_notice(L"Connection", L"Connection settings not saved");
    return;
  }
  // The saved password comes from the keyring, which may prompt: the
  // progress box shows meanwhile and the connection starts when it answers.
  {
    WinLock lock;
    if (!Live(gMsg)) gMsg = hx_progress(L"Login", L"Connecting...");
  }
  hxkeyring::Run([entries = std::move(entries)](CredentialStore& store) mutable {
    hx_fill_passwords(entries, store);
    HXAutoLogin login;
    const bool chosen = hx_choose_auto_login(entries, login);
    for (HXLoginEntry& e : entries) std::fill(e.psw.begin(), e.psw.end(), L'\0');
    OnDisplay([chosen, login]() mutable {
      // connect() opens its own progress box (this one may not even be
      // created yet, and the display thread must not wait for it).
      DestroyAndClear(gMsg);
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
  const int w = StageW(), h = StageH();
  {
    WinLock lock;
    new HXMessageBox(w - 40, h >> 1, 20, (h - (h >> 1)) >> 1, L"oxa remote", L"Shutting down...", 0);
  }
  VThread::SleepM(80);
  if (VDisplay* d = gRaster.load()) d->Stop();
  // Windows closed by the stop may have queued their last changes: let them
  // leave (bounded) before the session is closed, which discards the queue.
  gNetClient.WaitSent(kDrainMs);
  gNetClient.Close();  // also ends a handshake that is still waiting
  // No worker may outlive the program inside the session client.
  JoinWorkers(kJoinMs);
  // A keyring that still prompts does not keep the program alive.
  hxkeyring::Abandon(kKeyringMs);
  TakeCurrentTree();
  HXCamera::WaitVideo();  // the stopped display deleted the cameras; their streams close on workers
}

void hx_background() {
  {
    WinLock lock;
    if (Live(gWlc) || Live(gLogin) || Live(gKeyboard)) return;
  }
  hx_logout(nullptr);
}

void hx_foreground() {}

void hx_rotate(int angle) {
  HXCamera::RotateVideo(angle);
}

bool launch_browser() {
  // The desktop's opener is started directly: no shell ever parses the address.
  if (!PlatformOpenUrl(kProductPageUrl)) return false;
  PlatformApp::Terminate();
  return true;
}
