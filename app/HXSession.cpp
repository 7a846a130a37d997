/*
 * Turns calls from the login window, the session client and the shell into session events or
 * runner calls. The client's callbacks mostly pack what they were told into an Event and Feed it,
 * leaving the choice of what follows to the machine. Around that they raise desktop notices,
 * filter out lost links that need no handling, and add the server's version to the program's
 * version text.
 */
#include "app/HXSession.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "app/HXDesktopNotice.h"
#include "app/HXNotices.h"
#include "app/HXShell.h"
#include "base/VLog.h"
#include "base/VTranslate.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"

using namespace hxshell;
using hxsession::Ev;
using hxsession::Event;
using hxsession::Feed;
using hxsession::Make;

bool hx_session_busy() {
  return TheShell().Busy();
}

void hx_set_reload_pause(int ms) {
  hxsession::SetReloadPause(ms);
}

void hx_interface_requested(bool on) {
  hxsession::SetAsked(on);
}

bool hx_take_interface_request() {
  return hxsession::TakeAsked();
}

void hx_cancel_connecting() {
  Feed(Make(Ev::kCancel));
}

void OnConnect(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void* context) {
  hxsession::ConnectFromLogin(user, psw, address, context);
}

void connect(const char* address, const char* user, const char* psw) {
  hxsession::Connect(address ? address : "", user ? user : "", psw ? psw : "");
}

void OnAuthenticate(obrin::obrBrekClient*, bool ok, const wchar_t* reason) {
  vglobe::gdemo = false;
  Event e = Make(ok ? Ev::kAuthenticated : Ev::kRefused);
  // The machine drops an authentication answer whose token is no longer its own, so the event has
  // to carry the link's token to count.
  e.token = hxsession::LinkToken();
  if (!ok && reason) e.text = reason;
  Feed(e);
}

void OnServerInfo(obrin::obrBrekClient*, const wchar_t* text, obrin::obrESeverity severity) {
  static const hxdesktop::Severity kinds[] = {hxdesktop::kInfo, hxdesktop::kWarning, hxdesktop::kError};
  static const char* const titles[] = {N_("Server Info"), N_("Server Warning"), N_("Server ERROR")};
  const int level = static_cast<int>(severity);
  // The level indexes both tables, so a severity outside 0 to 2 is dropped before either is read.
  if (level < 0 || level > 2) return;
  const std::wstring body = text ? text : L"";
  hxdesktop::Notice(kinds[level], trw(titles[level]), body);
  hxsession::PostServerNotice(level, body);
}

void OnServerShutdown(obrin::obrBrekClient*) {
  hxdesktop::Notice(hxdesktop::kError, trw("Server"), trw("Server shutdown"));
  Event e = Make(Ev::kServerShutdown);
  // This flag decides between retrying under the bar and staying down with a notice.
  e.flag = hxsession::ReconnectWanted();
  Feed(e);
}

void OnConnectionLost(obrin::obrBrekClient*) {
  const State now = TheShell().GetState();
  if (now != State::kConnecting && now != State::kSession) return;  // a close of our own, or a retry's
  if (now == State::kSession) {
    hxdesktop::Notice(hxdesktop::kWarning, trw("Connection"), trw("Connection lost"));
    vlog::Write(vlog::Severity::Warning, "shell", "Connection to the server lost");
  }
  Event e = Make(Ev::kLinkLost);
  e.flag = hxsession::ReconnectWanted();
  Feed(e);
}

void OnReloadInterface(obrin::obrBrekClient*) {
  Feed(Make(Ev::kReload));
}

void OnVersion(obrin::obrBrekClient*, const wchar_t* version) {
  if (!version || !*version) return;
  bool no = false;
  // Only the first non-empty version gets past this exchange, even if two callbacks race; a later
  // one, as after a reconnect, would otherwise append its text again.
  if (!TheShell().versioned.compare_exchange_strong(no, true)) return;
  // The settings window draws the text: it changes on the display thread.
  const std::wstring add = std::wstring(L" - ") + version;
  // The job holds its own copy of the text, since it may run after the caller's pointer has gone.
  OnDisplay([add] {
    // Appended within the fixed buffer, whatever the server's text length.
    wchar_t* v = HXDEF::hxversion;
    size_t len = std::wcslen(v);
    // One place is kept for the terminator: with a kVersionLength of 64 and 10 characters present,
    // 53 fit and the final zero lands at index 63 at the latest.
    const size_t room = HXDEF::kVersionLength - 1 - len;
    const size_t n = std::min(room, add.size());
    std::wmemcpy(v + len, add.data(), n);
    v[len + n] = 0;
  });
}

void hx_logout(GLWindow* keep) {
  hxsession::Logout(keep);
}
