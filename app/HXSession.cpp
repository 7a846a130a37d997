#include "app/HXSession.h"

#include "app/HXDesktopNotice.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "model/HXDEF.h"
#include "app/HXConnectFailure.h"
#include "app/HXDemoHome.h"
#include "app/HXHandOver.h"
#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "model/HXInterface.h"
#include "app/HXLogIn.h"
#include "app/HXReconnect.h"
#include "elements/HXButton.h"
#include "elements/HXMessageBox.h"
#include "app/HXNotices.h"
#include "app/HXShell.h"
#include "elements/HXVKeyboard.h"
#include "app/HXWSettings.h"
#include "base/VLog.h"
#include "model/SettingsFile.h"
#include "model/XMLString.h"
#include "model/vglobe.h"
#include "base/VUtility.h"
#include "ui/HXMBack.h"
#include "gl/GLWinMng.h"
#include "ui/HXMenu.h"

using namespace hxshell;

namespace {

// A logout waits this long for the changes the closed windows queued to be
// written before it closes the session.
constexpr unsigned kDrainMs = 1000;

void setEnabled(GLWindow* w, bool on) {
  if (w) w->SetEnabled(on);
}

void enableLoginWindows() {
  WinLock lock;
  setEnabled(Live(TheShell().keyboard), true);
  setEnabled(Live(TheShell().login), true);
}

// A notice built on the display thread; `back` (when not null) colours it.
struct NoticeColor {
  unsigned char r, g, b, a;
};

hxnotices::Notice makeNotice(const std::wstring& title, const std::wstring& text, void (*onDestroy)(GLWindow*, void*),
                             const NoticeColor* back) {
  hxnotices::Notice n{title, text, onDestroy};
  if (back) n = hxnotices::Notice{title, text, onDestroy, true, back->r, back->g, back->b, back->a};
  return n;
}

// Notices join the box that is up (HXNotices): a flood costs one box.
void showNotice(const std::wstring& title, const std::wstring& text, void (*onDestroy)(GLWindow*, void*),
                const NoticeColor* back) {
  hxnotices::Show(makeNotice(title, text, onDestroy, back));
}

void postNotice(const wchar_t* title, const wchar_t* text, void (*onDestroy)(GLWindow*, void*),
                const NoticeColor* back = nullptr) {
  hxnotices::Post(makeNotice(title ? title : L"", text ? text : L"", onDestroy, back));
}

// The login window and its keyboard take input again once a failure's notice
// is closed (the login window comes back if it went).
void reenableLogin(bool focusPassword) {
  if (TheShell().GetState() == State::kShuttingDown) return;  // closed by the shutdown
  WinLock lock;
  HXVKeyboard* kb = Live(TheShell().keyboard);
  HXLogIn* login = Live(TheShell().login);
  if (!kb && !login) {
    show_login();
    return;
  }
  setEnabled(kb, true);
  setEnabled(login, true);
  if (login && focusPassword) login->FocusField(HXLogIn::kPassword);
}

void OnMsgConnectionFailedDestroy(GLWindow*, void*) {
  reenableLogin(false);
}

// Closing one of these notices ends the session and returns to the login window.
void logoutOnClose(GLWindow* w, void*) {
  hx_logout(w);
}

// Changes with every attempt and every cancel: an attempt that was cancelled
// shows nothing when it ends.
std::atomic<uint64_t> gAttemptGen{0};
// The server refused the login of the attempt under way; its reason.
std::atomic<bool> gLoginRefused{false};
std::mutex gRefusalLock;
std::wstring gRefusalText;  // under gRefusalLock

// Closing a refused login's notice puts the keyboard in the password field.
void OnRefusedLoginClosed(GLWindow*, void*) {
  reenableLogin(true);
}

void onCancelClick(GLWindow*, const GLPointerEvent& e, void*) {
  if (e.IsPrimary()) hx_cancel_connecting();
}

// "Connecting..." with its "Cancel" (made once the box is, as its child).
void onProgressCreated(GLWindow* w, GLCamera*, void*) {
  constexpr int kCancelWidth = 80;
  HXMessageBox* box = static_cast<HXMessageBox*>(w);
  const BiInt s = box->GetSize();
  const int bottom = s.y - box->GetClientArea().bottom;
  HXButton* cancel = new HXButton(kCancelWidth, (s.x - kCancelWidth) / 2,
                                  s.y - bottom - 5 - HXButton::GetButtonHeight(), L"Cancel", box);
  cancel->SetPointerClickEvent(&onCancelClick, nullptr);
}

HXMessageBox* connectingBox() {
  HXMessageBox* box = hx_progress(L"Login", L"Connecting...");
  box->SetCreateEvent(&onProgressCreated, nullptr);
  box->SetEscapeAction([] { hx_cancel_connecting(); });  // Escape is its Cancel
  return box;
}

void thConnect() {
  const uint64_t gen = gAttemptGen.load();
  hx_wait_cancels_done();  // a cancelled attempt's client is closed first
  if (gAttemptGen.load() != gen) return;
  gLoginRefused = false;
  if (TheShell().address == "demo") {
    vglobe::gdemo = true;
    TheShell().SetState(State::kSession);
    OnDisplay([] {
      DestroyAndClear(TheShell().keyboard);
      DestroyAndClear(TheShell().login);
    });
    HXSettings st;
    hxio::ReadSettings(std::string(vglobe::gwork) + kSettingsFileName, st);
    HXDEF::hxwin_fx = st.win_fx;
    HXDEF::hxtemp_unit = st.fahrenheit ? 1 : 0;
    XMLString demo;
    demo.Load(std::string(vglobe::gdata) + "demo.xml");
    hxdemo::Prepare();
    build_ui_interface(demo.c_str());
    hxdemo::Start(vglobe::gdata, demo.GetXMLString());
    return;
  }
  const bool ok = TheShell().net.Connect(TheShell().user, TheShell().psw, TheShell().address, kOxaPort);
  if (ok) return;                         // the session goes on in OnAuthenticate
  if (gAttemptGen.load() != gen) return;  // cancelled: the login window is back already
  if (gLoginRefused.load()) {
    // One notice for one refusal: the server's reason.
    std::wstring why;
    {
      std::lock_guard<std::mutex> l(gRefusalLock);
      why.swap(gRefusalText);
    }
    OnDisplay([why, gen] {
      DestroyAndClear(TheShell().msg);
      if (TheShell().GetState() == State::kShuttingDown || gAttemptGen.load() != gen) return;
      TheShell().SetState(State::kLogin);
      hx_refused_login_notice(why.empty() ? L"Authentication failed!" : why.c_str());
    });
    return;
  }
  // An attempt ended by the shutdown has nothing more to show (nor to probe).
  if (TheShell().GetState() == State::kShuttingDown) return;
  const std::string reason = hx_connect_failure_reason();
  vlog::Write(vlog::Severity::Warning, "shell", "Connection to " + TheShell().address + " failed: " + reason);
  const std::wstring text = L"Connection failed\n" + VUtility::UTF8ToWideString(reason);
  OnDisplay([text, gen] {
    DestroyAndClear(TheShell().msg);
    // An attempt ended by the shutdown has nothing more to show.
    if (TheShell().GetState() == State::kShuttingDown || gAttemptGen.load() != gen) return;
    TheShell().SetState(State::kLogin);
    showNotice(L"Connection", text, &OnMsgConnectionFailedDestroy, nullptr);
  });
}

void thReConnect() {
  vlog::Write(vlog::Severity::Warning, "shell", "Connection to the server lost");
  TheShell().net.Close();
  hx_interface_requested(false);
  if (hx_reconnect_begin(false)) return;
  postNotice(L"Server", L"Connection lost\nOk to login", &logoutOnClose);
}

// After the server's shutdown notice its link is as good as gone: with
// reconnecting on, the bar takes the place of the box.
void thServerShutdown() {
  if (hx_reconnect_wanted()) {
    TheShell().net.Close();
    if (hx_reconnect_begin(true)) return;
  }
  postNotice(L"Server", L"Server shutdown", &logoutOnClose);
}

// The logout's second half, off the display thread: closing the session joins
// its threads. It starts once the display pass has deleted the destroyed
// windows (the tree went with the last of them): windows send their last
// changes as they go (a weekly program, a held key's release), and closing
// the session discards its queue, so the queue drains first (bounded).
void th_free_logout() {
  TheShell().net.WaitSent(kDrainMs);
  TheShell().net.Close();
  hx_interface_requested(false);
  OnDisplay([] {
    show_login();
    TheShell().SetState(State::kLogin);
    hx_reconnect_after_logout();
  });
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
    // A notice closed by the program, not by its user: what its OK would do
    // (end the session) is not done for them.
    if (auto* box = dynamic_cast<HXMessageBox*>(w)) box->SetDestroyEvent(nullptr, nullptr);
    going.push_back(w);
    if (!w->GetParent()) w->Destroy();
  }
  for (GLWindow* w : going)
    if (GLWindow::WinExist(w)) w->Destroy();
}

// Ends the reloads' pauses without asking for the interface.
void cancelReload() {
  ++TheShell().reloadGen;
}

void OnDestroySettings(GLWindow* window, void*) {
  HXWSettings* s = static_cast<HXWSettings*>(window);
  if (s->GetLogOut()) {
    TheShell().settings = nullptr;
    hx_logout(window);
    return;
  }
  {
    WinLock lock;
    setEnabled(Live(TheShell().menu), true);
  }
  TheShell().settings = nullptr;
}

void OnSettingsCloseClick(HXWinBase*, void*) {
  DestroyAndClear(TheShell().settings);
}

}  // namespace

bool hx_session_busy() {
  return TheShell().Busy();
}
void hx_set_reload_pause(int ms) {
  TheShell().reloadPauseMs = ms;
}

void hx_notice(const wchar_t* title, const wchar_t* text, void (*onDestroy)(GLWindow*, void*)) {
  postNotice(title, text, onDestroy);
}

void hx_refused_login_notice(const wchar_t* reason) {
  showNotice(L"Connection", reason ? reason : L"", &OnRefusedLoginClosed, nullptr);
}

void hx_cancel_connecting() {
  Shell& shell = TheShell();
  if (shell.GetState() != State::kConnecting || shell.address == "demo") return;
  if (!shell.SetState(State::kLogin)) return;
  ++gAttemptGen;
  hx_cancel_connect();
  vlog::Write(vlog::Severity::Warning, "shell", "Connecting to " + shell.address + " was cancelled");
  DestroyAndClear(shell.msg);
  bool none = false;
  {
    WinLock lock;
    none = !Live(shell.keyboard) && !Live(shell.login);
  }
  if (none)
    show_login();  // the automatic login at start had none
  else
    enableLoginWindows();
}

HXMessageBox* hx_progress(const wchar_t* title, const wchar_t* text) {
  const int w = StageW(), h = StageH();
  return new HXMessageBox(w - 40, h >> 1, 20, (h - (h >> 1)) >> 1, title, text, 0);
}

void show_login() {
  WinLock lock;
  const int W = StageW(), H = StageH();
  const int kw = HXDEF::hxkeyboard_width, kh = HXDEF::hxkeyboard_height;
  TheShell().keyboard = new HXVKeyboard(kw, kh, (W - kw) >> 1, H - kh, nullptr);
  const int lw = HXDEF::hxlogin_width, lh = HXDEF::hxlogin_height;
  HXLogIn* login = new HXLogIn(lw, lh, (W - lw) >> 1, (H - kh - lh) >> 1, nullptr);
  login->SetConnectEvent(&OnConnect, nullptr);
  TheShell().login = login;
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
  if (TheShell().Busy()) return;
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
  if (!TheShell().SetState(State::kConnecting)) return;
  {
    WinLock lock;
    setEnabled(Live(TheShell().keyboard), false);
    setEnabled(Live(TheShell().login), false);
  }
  {
    WinLock lock;
    if (HXMessageBox* msg = Live(TheShell().msg))
      msg->SetMsgText(L"Connecting...");
    else
      TheShell().msg = connectingBox();
  }
  ++gAttemptGen;
  TheShell().address = address;
  TheShell().user = user;
  TheShell().psw = psw;
  StartWorker(&thConnect);
}

void OnAuthenticate(obrin::obrBrekClient* client, bool ok, const wchar_t* reason) {
  vglobe::gdemo = false;
  if (hx_reconnect_on_authenticate(ok, reason)) return;
  if (ok) {
    // A cancelled attempt that got in all the same goes no further: its
    // cancel closes the session.
    if (!TheShell().SetState(State::kSession)) return;
    hx_interface_requested(true);
    client->Send_GetOxaVersion(false);
    client->Send_GetData(obrin::eDataInterface, false);
    return;
  }
  // The connect worker tells the user, in one notice, once the attempt is over.
  {
    std::lock_guard<std::mutex> l(gRefusalLock);
    gRefusalText = reason ? reason : L"";
  }
  gLoginRefused = true;
}

void OnServerInfo(obrin::obrBrekClient*, const wchar_t* text, obrin::obrESeverity severity) {
  static const NoticeColor warning{200, 80, 30, 200}, error{255, 0, 0, 150};
  const std::wstring body = text ? text : L"";
  switch (static_cast<int>(severity)) {
    case 0:
      postNotice(L"Server Info", text, nullptr);
      hxdesktop::Notice(hxdesktop::kInfo, L"Server Info", body);
      break;
    case 1:
      postNotice(L"Server Warning", text, nullptr, &warning);
      hxdesktop::Notice(hxdesktop::kWarning, L"Server Warning", body);
      break;
    case 2:
      postNotice(L"Server ERROR", text, nullptr, &error);
      hxdesktop::Notice(hxdesktop::kError, L"Server ERROR", body);
      break;
    default:
      break;
  }
}

void OnServerShutdown(obrin::obrBrekClient*) {
  // Both session threads end after this: the box keeps the news on screen
  // and its "OK" is the way back to the login window.
  hx_interface_requested(false);
  hxdesktop::Notice(hxdesktop::kError, L"Server", L"Server shutdown");
  StartWorker(&thServerShutdown);
}

void OnConnectionLost(obrin::obrBrekClient*) {
  const State now = TheShell().GetState();
  if (now != State::kConnecting && now != State::kSession) return;
  if (now == State::kSession) hxdesktop::Notice(hxdesktop::kWarning, L"Connection", L"Connection lost");
  StartWorker(&thReConnect);
}

void OnReloadInterface(obrin::obrBrekClient*) {
  // The old interface goes at once; its tree goes with its last window. The
  // new one is asked for after a settling pause, counted by a timer of the
  // display loop: the receive thread goes on reading meanwhile. Each reload
  // asks once; a block nobody waits for any more is dropped (OnInterfaceData).
  OnDisplay([] {
    Shell& shell = TheShell();
    HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, L"Server", L"Reloading interface", 0);
    destroyAllBut(box);
    ForgetSessionWindows();
    TakeCurrentTree();
    shell.reloadBox = box;
    const int pause = std::max(0, shell.reloadPauseMs.load());
    const uint64_t gen = shell.reloadGen.load();
    GLWindow::gWinMng.After(static_cast<uint32_t>(pause), [gen] {
      Shell& s = TheShell();
      if (s.reloadGen.load() != gen) return;  // the session ended meanwhile
      // The box goes before the new interface can come: it never covers it.
      DestroyAndClear(s.reloadBox);
      if (s.GetState() != State::kSession) return;
      hx_interface_requested(true);
      s.net.Send_GetData(obrin::eDataInterface, false);
    });
  });
}

void OnVersion(obrin::obrBrekClient*, const wchar_t* version) {
  if (!version || !*version) return;
  bool no = false;
  if (!TheShell().versioned.compare_exchange_strong(no, true)) return;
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
    if (Live(TheShell().settings)) return;
    setEnabled(Live(TheShell().menu), false);
  }
  const int w = HXDEF::hxsettings_width, h = HXDEF::hxsettings_height;
  HXWSettings* s = new HXWSettings(w, h, (StageW() - w) >> 1, (StageH() - h) >> 1);
  s->SetDestroyEvent(&OnDestroySettings, nullptr);
  s->SetOnDestroyClick(&OnSettingsCloseClick, nullptr);
  TheShell().settings = s;
}

void hx_logout(GLWindow* keep) {
  if (!TheShell().SetState(State::kLoggingOut)) return;
  hxdemo::Stop();
  hx_interface_requested(false);
  cancelReload();
  std::vector<uint64_t> going;  // every window now: all of them are on their way out
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray()) going.push_back(w->Id());
  }
  destroyAllBut(keep);
  ForgetSessionWindows();  // TheShell().msg too: the next connect must not use it
  TakeCurrentTree();       // the windows still hold it until they are deleted
  // The worker starts once the display pass has deleted them all.
  GLWindow::gWinMng.AfterDeleted(std::move(going), [] { StartWorker(&th_free_logout); });
}
