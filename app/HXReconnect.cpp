// Index: the back-off; the shell's side (begin, attempt, resume, rebuild,
// refused, the way out by hand); the bindings' values asked again; the place
// the user was (the menu's own reopening, shared with the stage's new layout).
#include "app/HXReconnect.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "app/HXHandOver.h"
#include "app/HXIOWorker.h"
#include "app/HXLogIn.h"
#include "app/HXReconnectBar.h"
#include "app/HXSessionMachine.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "base/VLog.h"
#include "elements/HXMessageBox.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/HXData.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "app/HXWSettings.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"
#include "ui/HXWindow.h"

using namespace hxshell;

namespace {

std::atomic<int> gBaseMs{1000};
// Changes with every start and every end of a reconnect: a timer or attempt
// of an earlier one finds it changed and does nothing.
std::atomic<uint64_t> gGen{0};
// A reconnect's login got in and its description is awaited.
std::atomic<bool> gAwaitingDescription{false};
// The attempt under way was refused by the server / got the session back.
std::atomic<bool> gRefused{false};
std::atomic<bool> gTook{false};

std::mutex gLock;       // guards the strings below
std::string gShownXml;  // the description the interface shown was built from
std::wstring gRefusal;  // the server's reason, shown once the login window is back
bool gShowRefusal = false;

// Display thread only.
WinHandle<HXReconnectBar> gBar;
int gAttempt = 0;
bool gAfterShutdown = false;
GLWinMng::TimerId gTryTimer = 0, gTickTimer = 0;
std::chrono::steady_clock::time_point gNextTry;
std::vector<std::pair<uint64_t, bool>> gDisabled;  // windows made inert, and whether each was enabled

void stopTimers() {
  if (gTryTimer) GLWindow::gWinMng.CancelTimer(gTryTimer);
  if (gTickTimer) GLWindow::gWinMng.CancelTimer(gTickTimer);
  gTryTimer = gTickTimer = 0;
}

void showWait() {
  HXReconnectBar* bar = Live(gBar);
  if (!bar) return;
  const std::wstring first =
      gAfterShutdown ? L"Server shut down \u2014 reconnecting\u2026" : L"Connection lost \u2014 reconnecting\u2026";
  if (!gTryTimer) {
    bar->SetLines(first, L"trying now");
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(gNextTry - std::chrono::steady_clock::now());
  const long s = std::max<long>(0, static_cast<long>((left.count() + 999) / 1000));
  bar->SetLines(first, L"next try in " + std::to_wstring(s) + L" s");
}

// Every window on the stage goes inert under the bar; each gets back the
// state it had (the main menu is disabled by itself while a window is open).
void makeInert() {
  gDisabled.clear();
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    if (w->GetParent() || w->GetPendingState() == GLWindow::kDestroyPending) continue;
    gDisabled.emplace_back(w->Id(), w->GetEnabled());
    w->SetEnabled(false);
  }
}

void wakeUp() {
  for (const auto& d : gDisabled)
    if (GLWindow* w = GLWindow::gWinMng.Find(d.first)) w->SetEnabled(d.second);
  gDisabled.clear();
}

void attempt(uint64_t gen);

void schedule(uint64_t gen) {
  std::random_device rd;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::mt19937 rng(rd());
  const int wait = hx_backoff_ms(gAttempt++, gBaseMs.load(), unit(rng));
  stopTimers();
  gNextTry = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
  gTryTimer = GLWindow::gWinMng.After(static_cast<uint32_t>(wait), [gen] {
    gTryTimer = 0;
    if (gGen.load() != gen || TheShell().GetState() != State::kReconnecting) return;
    if (gTickTimer) GLWindow::gWinMng.CancelTimer(gTickTimer);
    gTickTimer = 0;
    showWait();
    StartWorker([gen] { attempt(gen); });
  });
  gTickTimer = GLWindow::gWinMng.Every(1000, [] {
    if (TheShell().GetState() != State::kReconnecting) {
      stopTimers();  // the session ended some other way (a logout, the shutdown)
      return;
    }
    showWait();
  });
  showWait();
}

// Ends the reconnect's own things on the stage (display thread).
void endOnStage() {
  ++gGen;
  stopTimers();
  DestroyAndClear(gBar);
}

// The interface comes back as it was (display thread).
void resume(uint64_t gen) {
  if (gGen.load() != gen) return;
  endOnStage();
  wakeUp();
  gAttempt = 0;
  vlog::Write(vlog::Severity::Warning, "shell", "Reconnected to " + TheShell().address);
}

// The server refused the session's credentials: no more tries.
void refused(uint64_t gen) {
  if (gGen.load() != gen) return;
  endOnStage();
  gDisabled.clear();
  vlog::Write(vlog::Severity::Warning, "shell", "Reconnecting to " + TheShell().address + " was refused");
  hx_logout(nullptr);
}

void attempt(uint64_t gen) {
  Shell& s = TheShell();
  if (gGen.load() != gen || s.GetState() != State::kReconnecting) return;
  gRefused = false;
  gTook = false;
  const bool in = s.net.Connect(s.user, s.psw, s.address, kOxaPort);
  if (in) {
    // Got in: the description is awaited (hx_reconnect_on_authenticate),
    // unless the reconnect ended meanwhile and nobody wants this session.
    if (!gTook.load()) s.net.Close();
    return;
  }
  if (gRefused.load()) {
    OnDisplay([gen] { refused(gen); });
    return;
  }
  OnDisplay([gen] {
    if (gGen.load() == gen && TheShell().GetState() == State::kReconnecting) schedule(gen);
  });
}

// ---- the bindings' values, asked again ----

void collectWindow(const HXWINDOWDESC* w, std::set<const void*>& seen, std::set<int>& sids);

void collectElement(const HXELEMENTDATA* e, std::set<int>& sids) {
  if (!e || !e->data) return;
  for (int i = 0; i < e->data_count; ++i)
    if (e->data[i] && e->data[i]->HasSid()) sids.insert(e->data[i]->GetSid());
}

void collectMenu(const HXMENUDESC* m, std::set<const void*>& seen, std::set<int>& sids) {
  if (!m || !seen.insert(m).second) return;
  for (int i = 0; i < m->icon_count; ++i) {
    const HXICONDESC& icon = m->icons[i];
    collectElement(icon.element, sids);
    collectWindow(icon.window, seen, sids);
    collectMenu(icon.submenu, seen, sids);
  }
}

void collectWindow(const HXWINDOWDESC* w, std::set<const void*>& seen, std::set<int>& sids) {
  if (!w || !seen.insert(w).second) return;
  for (int i = 0; i < w->element_count; ++i) {
    collectElement(&w->elements[i].element, sids);
    collectWindow(w->elements[i].window, seen, sids);
  }
}

void askValuesAgain() {
  const TreeRef tree = CurrentTree();
  std::set<const void*> seen;
  std::set<int> sids;
  collectMenu(tree.get(), seen, sids);
  for (int sid : sids) TheShell().net.Send_GetMarlotParameterValue(static_cast<unsigned long>(sid), false);
}

}  // namespace

int hx_backoff_ms(int attempt, int baseMs, double unit) {
  return hxsession::BackoffMs(attempt, baseMs, unit);
}

void hx_set_reconnect_base_ms(int ms) {
  gBaseMs = std::max(1, ms);
}

bool hx_reconnect_wanted() {
  if (vglobe::gdemo) return false;
  HXSettings st;
  hxio::ReadSettings(std::string(vglobe::gwork) + kSettingsFileName, st);  // missing: the defaults
  return st.reconnect;
}

bool hx_reconnect_begin(bool afterShutdown) {
  Shell& s = TheShell();
  if (s.address.empty() || s.user.empty() || s.psw.empty()) return false;
  if (!hx_reconnect_wanted()) return false;
  if (!s.SetState(State::kReconnecting)) return false;  // a logout or the shutdown came first
  gAwaitingDescription = false;
  const uint64_t gen = ++gGen;
  vlog::Write(vlog::Severity::Warning, "shell", "Reconnecting to " + s.address);
  OnDisplay([gen, afterShutdown] {
    if (gGen.load() != gen || TheShell().GetState() != State::kReconnecting) return;
    gAfterShutdown = afterShutdown;
    gAttempt = 0;
    // Lost again before the last reconnect was through: the windows are
    // still inert, and what they were before is what they get back.
    if (!Live(gBar)) makeInert();
    DestroyAndClear(gBar);
    HXReconnectBar* bar = new HXReconnectBar(StageW(), StageH());
    bar->SetLoginEvent([](void*) { hx_reconnect_login(); }, nullptr);
    gBar = bar;
    schedule(gen);
  });
  return true;
}

bool hx_reconnect_on_authenticate(bool ok, const wchar_t* reason) {
  Shell& s = TheShell();
  if (s.GetState() != State::kReconnecting) return false;
  if (!ok) {
    {
      std::lock_guard<std::mutex> l(gLock);
      gRefusal = reason ? reason : L"";
      gShowRefusal = true;
    }
    gRefused = true;
    return true;
  }
  if (!s.SetState(State::kSession)) return true;  // the user chose the login window meanwhile
  gTook = true;
  gAwaitingDescription = true;
  hx_interface_requested(true);
  s.net.Send_GetData(obrin::eDataInterface, false);
  return true;
}

bool hx_reconnect_take_description(const std::string& xml) {
  const bool answer = gAwaitingDescription.exchange(false);
  bool same = false;
  {
    std::lock_guard<std::mutex> l(gLock);
    same = answer && xml == gShownXml;
    gShownXml = xml;
  }
  if (!answer) return false;
  const uint64_t gen = gGen.load();
  if (same) {
    askValuesAgain();
    OnDisplay([gen] { resume(gen); });
    return true;
  }
  // Another description: built anew, as a reload builds it.
  auto place = std::make_shared<HXMenuPlace>();
  OnDisplay([gen, place] {
    if (gGen.load() != gen) return;
    *place = hx_take_open_place();
    endOnStage();
    gDisabled.clear();
    DestroyAndClear(TheShell().settings);
    DestroyAndClear(TheShell().settingsButton);
    DestroyAndClear(TheShell().menu);
    if (HXMenu::gWin && Exists(HXMenu::gWin)) HXMenu::gWin->Destroy();
    if (HXMenu::gMenu && Exists(HXMenu::gMenu)) HXMenu::gMenu->Destroy();
    TakeCurrentTree();
  });
  build_ui_interface(xml.c_str());
  OnDisplay([place] { hx_reopen_place(*place); });
  return true;
}

void hx_reconnect_login() {
  endOnStage();
  gDisabled.clear();
  hx_logout(nullptr);
}

void hx_reconnect_after_logout() {
  std::wstring why;
  {
    std::lock_guard<std::mutex> l(gLock);
    gShownXml.clear();
    if (!gShowRefusal) return;
    gShowRefusal = false;
    why.swap(gRefusal);
  }
  gAwaitingDescription = false;
  hx_refused_login_notice(why.empty() ? L"Authentication failed!" : why.c_str());
}

HXReconnectBar* hx_reconnect_bar() {
  return Live(gBar);
}

HXMenuPlace hx_take_open_place() {
  HXMenu* menu = Live(TheShell().menu);
  return menu ? menu->Place() : HXMenuPlace{};
}

void hx_reopen_place(const HXMenuPlace& place) {
  // The new interface's menu, made (or about to be) by the hand-over; the
  // plain menu when the window is gone from the new description.
  if (HXMenu* menu = Live(TheShell().menu)) menu->Reopen(place);
}
