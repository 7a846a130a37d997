#include "app/HXSession.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

#include "model/HXDEF.h"
#include "app/HXHandOver.h"
#include "app/HXKeyring.h"
#include "model/HXInterface.h"
#include "app/HXLogIn.h"
#include "elements/HXMessageBox.h"
#include "app/HXShell.h"
#include "elements/HXVKeyboard.h"
#include "app/HXWSettings.h"
#include "base/VLog.h"
#include "model/SettingsFile.h"
#include "model/XMLString.h"
#include "model/vglobe.h"
#include "base/VThread.h"
#include "base/VUtility.h"
#include "ui/HXMBack.h"
#include "gl/GLWinMng.h"
#include "ui/HXMenu.h"

using namespace hxshell;

namespace {

std::atomic<bool> gBusy{false};        // an attempt or a session runs
std::atomic<bool> gLoggingOut{false};  // the logout worker runs
std::atomic<int> gReloadPauseMs{1000};

constexpr int kPollMs = 20;
// The display pass deletes destroyed windows within a frame; this bound only
// matters when the display loop has stopped.
constexpr int kWindowsGoneMs = 20000;
// A logout waits this long for the destroyed windows, then this long for the
// changes they queued to be written, before it closes the session.
constexpr int kLogoutWindowsMs = 10000;
constexpr unsigned kDrainMs = 1000;

void setEnabled(GLWindow* w, bool on) {
  if (w) w->SetEnabled(on);
}

void enableLoginWindows() {
  WinLock lock;
  setEnabled(Live(gKeyboard), true);
  setEnabled(Live(gLogin), true);
}

// A notice built on the display thread; `back` (when not null) colours it.
struct NoticeColor {
  unsigned char r, g, b, a;
};

void showNotice(const std::wstring& title, const std::wstring& text, void (*onDestroy)(GLWindow*, void*),
                const NoticeColor* back) {
  HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, title.c_str(), text.c_str());
  if (onDestroy) box->SetDestroyEvent(onDestroy, nullptr);
  if (back) box->SetBackColor(back->r, back->g, back->b, back->a);
}

void postNotice(const wchar_t* title, const wchar_t* text, void (*onDestroy)(GLWindow*, void*),
                const NoticeColor* back = nullptr) {
  // Copies: the texts may live in a frame buffer of the receive thread.
  std::wstring t = title ? title : L"", x = text ? text : L"";
  const bool coloured = back != nullptr;
  const NoticeColor c = back ? *back : NoticeColor{0, 0, 0, 0};
  OnDisplay([t, x, onDestroy, coloured, c] { showNotice(t, x, onDestroy, coloured ? &c : nullptr); });
}

void OnMsgConnectionFailedDestroy(GLWindow*, void*) {
  WinLock lock;
  HXVKeyboard* kb = Live(gKeyboard);
  HXLogIn* login = Live(gLogin);
  if (!kb && !login) {
    show_login();
    return;
  }
  setEnabled(kb, true);
  setEnabled(login, true);
}

// Closing one of these notices ends the session and returns to the login window.
void logoutOnClose(GLWindow* w, void*) {
  hx_logout(w);
}

void thConnect() {
  if (gAddress == "demo") {
    vglobe::gdemo = true;
    OnDisplay([] {
      DestroyAndClear(gKeyboard);
      DestroyAndClear(gLogin);
    });
    HXSettings st;
    hx_read_settings(std::string(vglobe::gwork) + kSettingsFileName, st);
    HXDEF::hxwin_fx = st.win_fx;
    HXDEF::hxtemp_unit = st.fahrenheit ? 1 : 0;
    XMLString demo;
    demo.Load(std::string(vglobe::gdata) + "demo.xml");
    build_ui_interface(demo.c_str());
    return;
  }
  const bool ok = gNetClient.Connect(gUser, gPsw, gAddress, kOxaPort);
  if (ok) return;  // the session goes on in OnAuthenticate
  vlog::Write(vlog::Severity::Warning, "shell", "Connection to " + gAddress + " failed (the cause is logged above)");
  OnDisplay([] {
    DestroyAndClear(gMsg);
    gBusy = false;
    showNotice(L"Connection", L"Connection failed", &OnMsgConnectionFailedDestroy, nullptr);
  });
}

void thReConnect() {
  vlog::Write(vlog::Severity::Warning, "shell", "Connection to the server lost");
  gNetClient.Close();
  hx_interface_requested(false);
  postNotice(L"Server", L"Connection lost\nOk to login", &logoutOnClose);
}

bool anyStillRegistered(const std::vector<uint64_t>& windows);

// The logout's second half, off the display thread: closing the session joins
// its threads. The windows are already on their way out, and the tree goes
// with the last of them. Windows send their last changes as they go (a weekly
// program, a held key's release), and closing the session discards its queue:
// so first the destroyed windows go, then the queue drains, both bounded.
void th_free_logout(const std::vector<uint64_t>& going) {
  for (int waited = 0; waited < kLogoutWindowsMs && anyStillRegistered(going); waited += kPollMs)
    VThread::SleepM(kPollMs);
  gNetClient.WaitSent(kDrainMs);
  gNetClient.Close();
  hx_interface_requested(false);
  OnDisplay([] {
    show_login();
    gLoggingOut = false;
    gBusy = false;
  });
}

bool anyStillRegistered(const std::vector<uint64_t>& windows) {
  WinLock lock;
  for (uint64_t id : windows)
    if (FindWindow(id)) return true;
  return false;
}

// Destroys every registered window except `keep` and its descendants.
void destroyAllBut(GLWindow* keep) {
  WinLock lock;
  std::vector<GLWindow*> all = GLWindow::GetWindowsArray();
  std::vector<GLWindow*> going;
  for (GLWindow* w : all) {
    bool kept = false;
    for (GLWindow* p = w; p; p = p->GetParent())
      if (p == keep) kept = true;
    if (kept) continue;
    going.push_back(w);
    if (!w->GetParent()) w->Destroy();
  }
  for (GLWindow* w : going)
    if (GLWindow::WinExist(w)) w->Destroy();
}

WinHandle<HXMessageBox> gReloadBox;

void OnDestroySettings(GLWindow* window, void*) {
  HXWSettings* s = static_cast<HXWSettings*>(window);
  if (s->GetLogOut()) {
    gSettings = nullptr;
    hx_logout(window);
    return;
  }
  {
    WinLock lock;
    setEnabled(Live(gMenu), true);
  }
  gSettings = nullptr;
}

void OnSettingsCloseClick(HXWinBase*, void*) {
  DestroyAndClear(gSettings);
}

}  // namespace

bool hx_session_busy() {
  return gBusy.load();
}
void hx_set_reload_pause(int ms) {
  gReloadPauseMs = ms;
}

void hx_notice(const wchar_t* title, const wchar_t* text, void (*onDestroy)(GLWindow*, void*)) {
  postNotice(title, text, onDestroy);
}

HXMessageBox* hx_progress(const wchar_t* title, const wchar_t* text) {
  const int w = StageW(), h = StageH();
  return new HXMessageBox(w - 40, h >> 1, 20, (h - (h >> 1)) >> 1, title, text, 0);
}

bool hx_wait_windows_gone(GLWindow* except, int maxMs) {
  std::vector<uint64_t> snapshot;
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray()) {
      bool kept = false;
      for (GLWindow* p = w; p; p = p->GetParent())
        if (p == except) kept = true;
      if (!kept) snapshot.push_back(w->Id());
    }
  }
  for (int waited = 0; waited <= maxMs; waited += kPollMs) {
    if (!anyStillRegistered(snapshot)) return true;
    VThread::SleepM(kPollMs);
  }
  return false;
}

void show_login() {
  WinLock lock;
  const int W = StageW(), H = StageH();
  const int kw = HXDEF::hxkeyboard_width, kh = HXDEF::hxkeyboard_height;
  gKeyboard = new HXVKeyboard(kw, kh, (W - kw) >> 1, H - kh, nullptr);
  const int lw = HXDEF::hxlogin_width, lh = HXDEF::hxlogin_height;
  HXLogIn* login = new HXLogIn(lw, lh, (W - lw) >> 1, (H - kh - lh) >> 1, nullptr);
  login->SetConnectEvent(&OnConnect, nullptr);
  gLogin = login;
}

void OnConnect(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void*) {
  // Always UTF-8, whatever the locale: the server link's texts are UTF-8 on
  // the wire, and a password must give the same bytes on every desktop.
  const std::string u = VUtility::WideStringToUTF8(user ? user : L"");
  const std::string p = VUtility::WideStringToUTF8(psw ? psw : L"");
  const std::string a = VUtility::WideStringToUTF8(address ? address : L"");
  connect(a.c_str(), u.c_str(), p.c_str());
}

void connect(const char* address, const char* user, const char* psw) {
  // A second Return (or key repeat) while an attempt or a session runs must
  // not start a second worker on the same client.
  if (gBusy.load()) return;
  if (!address || !*address) {
    hx_notice(L"Login", L"insert a correct connection address");
    return;
  }
  if (!user || !*user) {
    hx_notice(L"Login", L"insert a correct user name");
    return;
  }
  if (!psw || !*psw) {
    hx_notice(L"Login", L"insert a correct password");
    return;
  }
  bool idle = false;
  if (!gBusy.compare_exchange_strong(idle, true)) return;
  {
    WinLock lock;
    setEnabled(Live(gKeyboard), false);
    setEnabled(Live(gLogin), false);
  }
  {
    WinLock lock;
    if (HXMessageBox* msg = Live(gMsg))
      msg->SetMsgText(L"Connecting...");
    else
      gMsg = hx_progress(L"Login", L"Connecting...");
  }
  gAddress = address;
  gUser = user;
  gPsw = psw;
  StartWorker(&thConnect);
}

void OnAuthenticate(obrin::obrBrekClient* client, bool ok, const wchar_t* reason) {
  vglobe::gdemo = false;
  if (ok) {
    hx_interface_requested(true);
    client->Send_GetOxaVersion(false);
    client->Send_GetData(obrin::eDataInterface, false);
    return;
  }
  const std::wstring why = reason ? reason : L"";
  OnDisplay([why] {
    DestroyAndClear(gMsg);
    showNotice(L"Connection", why, nullptr, nullptr);
    enableLoginWindows();
  });
}

void OnServerInfo(obrin::obrBrekClient*, const wchar_t* text, obrin::obrESeverity severity) {
  static const NoticeColor warning{200, 80, 30, 200}, error{255, 0, 0, 150};
  switch (static_cast<int>(severity)) {
    case 0:
      postNotice(L"Server Info", text, nullptr);
      break;
    case 1:
      postNotice(L"Server Warning", text, nullptr, &warning);
      break;
    case 2:
      postNotice(L"Server ERROR", text, nullptr, &error);
      break;
    default:
      break;
  }
}

void OnServerShutdown(obrin::obrBrekClient*) {
  // Both session threads end after this: the box keeps the news on screen
  // and its "OK" is the way back to the login window.
  hx_interface_requested(false);
  postNotice(L"Server", L"Server shutdown", &logoutOnClose);
}

void OnConnectionLost(obrin::obrBrekClient*) {
  if (gLoggingOut.load() || !gBusy.load()) return;
  StartWorker(&thReConnect);
}

void OnReloadInterface(obrin::obrBrekClient* client) {
  // The old interface goes at once; its tree goes with its last window.
  OnDisplay([] {
    HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, L"Server", L"Reloading interface", 0);
    destroyAllBut(box);
    ForgetSessionWindows();
    TakeCurrentTree();
    gReloadBox = box;
  });
  VThread::SleepM(static_cast<unsigned>(gReloadPauseMs.load()));
  hx_interface_requested(true);
  client->Send_GetData(obrin::eDataInterface, false);
  // Posted before the new interface can be: the box never covers it.
  OnDisplay([] { DestroyAndClear(gReloadBox); });
}

void OnVersion(obrin::obrBrekClient*, const wchar_t* version) {
  if (!version || !*version) return;
  bool no = false;
  if (!gVersioned.compare_exchange_strong(no, true)) return;
  // The settings window draws the text: it changes on the display thread.
  const std::wstring add = std::wstring(L" - ") + version;
  OnDisplay([add] {
    // Appended within the fixed buffer, whatever the server's text length.
    wchar_t* v = HXDEF::hxversion;
    size_t len = std::wcslen(v);
    const size_t room = HXDEF::kVersionLength - 1 - len;
    const size_t n = std::min(room, add.size());
    std::wmemcpy(v + len, add.data(), n);
    v[len + n] = 0;
  });
}

void On_M_SettingsClick(GLWindow*, vKEY_MOUSE::vMBUTTON button, const BiInt&, long, void*) {
  if (button == vKEY_MOUSE::vMB_PRIMARY) OpenSettings();
}

void On_T_SettingsClick(GLWindow*, long, const BiInt&, void*) {
  OpenSettings();
}

void OpenSettings() {
  {
    WinLock lock;
    if (Live(gSettings)) return;
    setEnabled(Live(gMenu), false);
  }
  const int w = HXDEF::hxsettings_width, h = HXDEF::hxsettings_height;
  HXWSettings* s = new HXWSettings(w, h, (StageW() - w) >> 1, (StageH() - h) >> 1);
  s->SetDestroyEvent(&OnDestroySettings, nullptr);
  s->SetOnDestroyClick(&OnSettingsCloseClick, nullptr);
  gSettings = s;
}

void hx_logout(GLWindow* keep) {
  bool no = false;
  if (!gLoggingOut.compare_exchange_strong(no, true)) return;
  hx_interface_requested(false);
  std::vector<uint64_t> going;  // every window now: all of them are on their way out
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray()) going.push_back(w->Id());
  }
  destroyAllBut(keep);
  ForgetSessionWindows();  // gMsg too: the next connect must not use it
  TakeCurrentTree();       // the windows still hold it until they are deleted
  StartWorker([going] { th_free_logout(going); });
}

void hx_session_reset() {
  gNetClient.Close();
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (!w->GetParent()) w->Destroy();
  }
  hx_wait_windows_gone(nullptr, kWindowsGoneMs);
  // A logout worker may still be finishing; what it posted runs in the next pass.
  JoinWorkers(kWindowsGoneMs);
  hxkeyring::Drain(kWindowsGoneMs);  // saves of the login window that just closed
  for (int i = 0; i < kWindowsGoneMs / 10 && GLWindow::gWinMng.PostedCount() > 0; ++i) VThread::SleepM(10);
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (!w->GetParent()) w->Destroy();
  }
  hx_wait_windows_gone(nullptr, kWindowsGoneMs);
  TakeCurrentTree();
  gWlc = nullptr;
  ForgetSessionWindows();
  gBusy = false;
  gLoggingOut = false;
  gVersioned = false;
  {
    WinLock lock;                                                          // the settings window reads it while drawing
    if (wchar_t* dash = std::wcsstr(HXDEF::hxversion, L" - ")) *dash = 0;  // the client's own again
  }
  hx_interface_requested(false);
  vglobe::gdemo = false;
}
