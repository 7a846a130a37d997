// Index: the runner's own state; the link jobs (connect and close, one after
// the other); feeding the machine; each effect carried out; the notices and
// what closing each one asks for; the values asked again.
#include "app/HXSessionRunner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "app/HXConnectFailure.h"
#include "app/HXDemoHome.h"
#include "app/HXIOWorker.h"
#include "app/HXLogIn.h"
#include "app/HXNotices.h"
#include "app/HXReconnectBar.h"
#include "app/HXSessionWindows.h"
#include "app/HXShell.h"
#include "base/VLog.h"
#include "base/VUtility.h"
#include "elements/HXMessageBox.h"
#include "elements/HXVKeyboard.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/HXDEF.h"
#include "model/HXData.h"
#include "model/HXInterface.h"
#include "model/SettingsFile.h"
#include "model/XMLString.h"
#include "model/vglobe.h"

using namespace hxshell;

namespace hxsession {

namespace {

// A logout waits this long for the changes the closed windows queued to be
// written before it closes the session.
constexpr unsigned kDrainMs = 1000;

// ---- the runner's own state (display thread, but for the atomics) ----
Machine gMachine;
std::atomic<int> gBackoffMs{1000}, gDescriptionMs{25000}, gReloadMs{1000};
std::atomic<bool> gAsked{false};
std::atomic<uint64_t> gLinkToken{0};
std::array<GLWinMng::TimerId, 4> gTimers{};
WinHandle<HXReconnectBar> gBar;
GLWindow* gKeep = nullptr;  // the window a logout keeps, for the step that asks for it
bool gShuttingDown = false;
void (*gOnLogin)() = nullptr;
// The home a switch goes on to once the logout is through.
struct Credentials {
  std::string address, user, psw;
};
std::unique_ptr<Credentials> gSwitchTo;

struct OwnedNotice {
  uint64_t window;
  Notice kind;
  uint64_t about;
};
std::vector<OwnedNotice> gNotices;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- the link jobs: connects and closes of the one session client, in order ----
std::mutex gLinkLock;
std::deque<std::function<void()>> gLinkJobs;  // under gLinkLock
bool gLinkRunning = false;                    // under gLinkLock

void drainLink() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> l(gLinkLock);
      if (gLinkJobs.empty()) {
        gLinkRunning = false;
        return;
      }
      job = std::move(gLinkJobs.front());
      gLinkJobs.pop_front();
    }
    job();
  }
}

void onLink(std::function<void()> job) {
  std::lock_guard<std::mutex> l(gLinkLock);
  gLinkJobs.push_back(std::move(job));
  if (gLinkRunning) return;
  gLinkRunning = true;
  StartWorker(&drainLink);
}

Cause causeOf(obrin::ConnectError e) {
  using E = obrin::ConnectError;
  switch (e) {
    case E::kRefused:
      return Cause::kRefused;
    case E::kTimedOut:
      return Cause::kNoAnswer;
    case E::kHostNotFound:
      return Cause::kHostNotFound;
    case E::kNetworkUnreachable:
      return Cause::kUnreachable;
    case E::kClosedInHandshake:
      return Cause::kHungUp;
    case E::kLoginRefused:
      return Cause::kLoginRefused;
    default:
      return Cause::kOther;
  }
}

void connectJob(uint64_t token, bool reconnect) {
  Shell& s = TheShell();
  gLinkToken = token;
  const bool ok = s.net.Connect(s.user, s.psw, s.address, kOxaPort);
  if (ok) {
    if (gOnLogin) gOnLogin();
    Event e = Make(Ev::kConnected);
    e.token = token;
    Feed(e);
    return;
  }
  const obrin::ConnectError why = s.net.LastConnectError();
  const std::string text = hx_connect_failure_reason();
  if (!reconnect && why != obrin::ConnectError::kCancelled && s.GetState() != State::kShuttingDown)
    vlog::Write(vlog::Severity::Warning, "shell", "Connection to " + s.address + " failed: " + text);
  Event e = Make(Ev::kFailed);
  e.token = token;
  e.cause = causeOf(why);
  e.text = VUtility::UTF8ToWideString(text);
  Feed(e);
}

void closeJob() {
  TheShell().net.Close();
}

// The local demo: its description and simulated home, no server.
void demoJob() {
  vglobe::gdemo = true;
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
  hxdemo::Prepare();  // the demo's bindings ask the demo, not the link
  TreeRef tree = MakeTree(hx_build_tree(demo.c_str()));
  if (tree)
    OnDisplay([tree] { ShowInterface(tree); });
  else
    OnDisplay([] { DestroyAndClear(TheShell().msg); });
  hxdemo::Start(vglobe::gdata, demo.GetXMLString());
}

// ---- the notices ----
void noticeClosedToLogin(GLWindow*, void*) {
  ReenableLogin(false);
}
void noticeClosedToPassword(GLWindow*, void*) {
  ReenableLogin(true);
}
void noticeClosedLogout(GLWindow* w, void*) {
  Logout(w);
}

hxnotices::Notice queued(const Effect& fx, void (*closed)(GLWindow*, void*)) {
  static const NoticeColor warning{200, 80, 30, 200}, error{255, 0, 0, 150};
  const NoticeColor* back = fx.notice == Notice::kWarning ? &warning : fx.notice == Notice::kError ? &error : nullptr;
  hxnotices::Notice n{fx.title, fx.text, closed};
  if (back) n = hxnotices::Notice{fx.title, fx.text, closed, true, back->r, back->g, back->b, back->a};
  return n;
}

void showNotice(const Effect& fx) {
  void (*closed)(GLWindow*, void*) = nullptr;
  switch (fx.notice) {
    case Notice::kConnectFailed:
      closed = &noticeClosedToLogin;
      break;
    case Notice::kRefused:
      closed = &noticeClosedToPassword;
      break;
    case Notice::kInterface:
    case Notice::kLinkLost:
    case Notice::kShutdown:
      closed = &noticeClosedLogout;
      break;
    case Notice::kWarning:
    case Notice::kError:
    case Notice::kReloading:
    case Notice::kInfo:
      break;
  }
  if (fx.notice == Notice::kReloading) {
    DestroyAndClear(TheShell().reloadBox);
    HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, fx.title.c_str(), fx.text.c_str(), 0);
    TheShell().reloadBox = box;
    gNotices.push_back({box->Id(), fx.notice, fx.token});
    return;
  }
  if (fx.notice != Notice::kInterface) {
    // Notices join the box that is up (HXNotices): a flood costs one box.
    hxnotices::Show(queued(fx, closed));
    return;
  }
  // A missing or unusable description: a box of its own, which goes when
  // the session it was about is replaced.
  HXMessageBox* box = NoticeBox(fx.title, fx.text, closed, nullptr);
  DestroyAndClear(TheShell().msg);
  // The login windows under it (when there) take input again.
  if (GLWindow* kb = Live(TheShell().keyboard)) kb->SetEnabled(true);
  if (GLWindow* login = Live(TheShell().login)) login->SetEnabled(true);
  gNotices.push_back({box->Id(), fx.notice, fx.token});
}

// Notices about a session other than `about` (0: about any) go without
// asking for what their OK would; `onlyKind` keeps to that kind.
void hideNotices(uint64_t about, bool onlyKind, Notice kind) {
  std::vector<OwnedNotice> kept;
  for (const OwnedNotice& n : gNotices) {
    const bool goes = (about == 0 || n.about != about) && (!onlyKind || n.kind == kind);
    GLWindow* w = GLWindow::gWinMng.Find(n.window);
    if (!w) continue;
    if (!goes) {
      kept.push_back(n);
      continue;
    }
    w->SetDestroyEvent(nullptr, nullptr);
    w->Destroy();
  }
  gNotices.swap(kept);
  if (onlyKind && kind == Notice::kReloading) TheShell().reloadBox = nullptr;
}

// ---- the values asked again ----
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

// ---- the effects ----
void show(const TreeRef& tree, bool reopen) {
  const HXMenuPlace place = reopen ? TakePlace() : HXMenuPlace{};
  ShowInterface(tree);
  if (reopen) ReopenPlace(place);
}

void build(const Effect& fx) {
  DestroyAndClear(TheShell().keyboard);
  DestroyAndClear(TheShell().login);
  const bool reopen = fx.flag;
  if (fx.built) {  // built by the hand-over already
    show(std::static_pointer_cast<HXMENUDESC>(std::const_pointer_cast<void>(fx.built)), reopen);
    return;
  }
  const std::string xml = fx.xml;
  SetProgressText(L"building user interface...");
  // The tree is built off the display thread; only its windows are made here.
  // A job that never runs still frees the tree it holds.
  StartWorker([xml, reopen] {
    TreeRef tree = MakeTree(hx_build_tree(xml.c_str()));
    if (!tree) {
      Event e = Make(Ev::kBadDescription);
      e.text = L"errore dati interfccia";
      e.flag = true;
      Feed(e);
      return;
    }
    OnDisplay([tree, reopen] { show(tree, reopen); });
  });
}

void logout() {
  hxdemo::Stop();
  gAsked = false;
  std::vector<uint64_t> going;  // every window now: all of them are on their way out
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray()) going.push_back(w->Id());
  }
  DestroyAllBut(gKeep);
  gNotices.clear();
  ForgetSessionWindows();  // TheShell().msg too: the next connect must not use it
  TakeCurrentTree();       // the windows still hold it until they are deleted
  // The client closes once the display pass has deleted them all: windows
  // send their last changes as they go, and closing discards the queue, so
  // it drains first (bounded).
  GLWindow::gWinMng.AfterDeleted(std::move(going), [] {
    onLink([] {
      TheShell().net.WaitSent(kDrainMs);
      TheShell().net.Close();
      gAsked = false;
      Feed(Make(Ev::kLoggedOut));
    });
  });
}

void showBar(const Effect& fx) {
  HXReconnectBar* bar = Live(gBar);
  if (!bar) {
    MakeInert();
    bar = new HXReconnectBar(StageW(), StageH());
    bar->SetLoginEvent([](void*) { Logout(nullptr); }, nullptr);
    gBar = bar;
  }
  bar->SetLines(fx.title, fx.text);
}

void startTimer(Timer t, int ms) {
  GLWinMng::TimerId& id = gTimers[static_cast<size_t>(t)];
  if (id) GLWindow::gWinMng.CancelTimer(id);
  const uint64_t token = gMachine.token();
  id = GLWindow::gWinMng.After(static_cast<uint32_t>(ms), [t, token] {
    gTimers[static_cast<size_t>(t)] = 0;
    Event e = Make(Ev::kTimerDue);
    e.timer = t;
    e.token = token;
    Feed(e);
  });
}

void cancelTimer(Timer t) {
  GLWinMng::TimerId& id = gTimers[static_cast<size_t>(t)];
  if (id) GLWindow::gWinMng.CancelTimer(id);
  id = 0;
}

void carryOut(const Effect& fx) {
  Shell& s = TheShell();
  switch (fx.kind) {
    case Fx::kConnect: {
      if (gSwitchTo) {
        // Written only here, before the attempt's job is queued.
        s.address = gSwitchTo->address;
        s.user = gSwitchTo->user;
        s.psw = gSwitchTo->psw;
        std::fill(gSwitchTo->psw.begin(), gSwitchTo->psw.end(), '\0');
        gSwitchTo.reset();
      }
      const uint64_t token = fx.token;
      const bool reconnect = fx.flag;
      onLink([token, reconnect] { connectJob(token, reconnect); });
      break;
    }
    case Fx::kStartDemo:
      StartWorker(&demoJob);
      break;
    case Fx::kCancelConnect:
      hx_cancel_connect();
      vlog::Write(vlog::Severity::Warning, "shell", "Connecting to " + s.address + " was cancelled");
      break;
    case Fx::kClose:
      gAsked = false;
      onLink(&closeJob);
      break;
    case Fx::kAskDescription:
      gAsked = true;
      if (fx.flag) s.net.Send_GetOxaVersion(false);
      s.net.Send_GetData(obrin::eDataInterface, false);
      break;
    case Fx::kAskValues:
      askValuesAgain();
      break;
    case Fx::kMarkStale:
      HXData::MarkAllStale();
      break;
    case Fx::kBuild:
      build(fx);
      break;
    case Fx::kTearDown:
      TearDownInterface();
      break;
    case Fx::kShowProgress:
      ShowProgress(L"Connecting...");
      break;
    case Fx::kHideProgress:
      DestroyAndClear(s.msg);
      break;
    case Fx::kShowLogin:
      ReenableLogin(fx.flag);
      break;
    case Fx::kShowNotice:
      showNotice(fx);
      break;
    case Fx::kHideNotices:
      hideNotices(fx.token, fx.flag, fx.notice);
      break;
    case Fx::kShowBar:
      showBar(fx);
      break;
    case Fx::kHideBar:
      DestroyAndClear(gBar);
      WakeUp();
      break;
    case Fx::kStartTimer:
      startTimer(fx.timer, fx.ms);
      break;
    case Fx::kCancelTimer:
      cancelTimer(fx.timer);
      break;
    case Fx::kLogout:
      logout();
      break;
    case Fx::kLog:
      vlog::Write(vlog::Severity::Warning, "shell", VUtility::WideStringToUTF8(fx.text) + " (" + s.address + ")");
      break;
  }
}

// The shell's state follows the machine's phase (the one place it changes
// during a session).
State stateOf(Phase p) {
  switch (p) {
    case Phase::kIdle:
      return State::kLogin;
    case Phase::kConnecting:
      return State::kConnecting;
    case Phase::kAwaiting:
    case Phase::kShown:
    case Phase::kReloading:
    case Phase::kDown:
      return State::kSession;
    case Phase::kWaiting:
    case Phase::kRetrying:
    case Phase::kResuming:
      return State::kReconnecting;
    case Phase::kLoggingOut:
      return State::kLoggingOut;
    case Phase::kClosed:
      return State::kShuttingDown;
  }
  return State::kLogin;
}

void step(const Event& e) {
  Shell& s = TheShell();
  if (s.GetState() == State::kShuttingDown && gMachine.phase() != Phase::kClosed) {
    // The program ends: the machine stops, and only its timers are undone.
    for (const Effect& fx : gMachine.Step(Make(Ev::kShutdown)))
      if (fx.kind == Fx::kCancelTimer) carryOut(fx);
    gShuttingDown = true;
  }
  gMachine.config.backoffBaseMs = gBackoffMs.load();
  gMachine.config.descriptionWaitMs = gDescriptionMs.load();
  gMachine.config.reloadPauseMs = gReloadMs.load();
  const Phase before = gMachine.phase();
  const std::vector<Effect> effects = gMachine.Step(e);
  const Phase after = gMachine.phase();
  if (after != before && after != Phase::kClosed) s.SetState(stateOf(after));
  for (const Effect& fx : effects) carryOut(fx);
}

void onCancel() {
  Feed(Make(Ev::kCancel));
}

const bool gHandlersSet = [] {
  WindowHandlers h;
  h.connect = &ConnectFromLogin;
  h.logout = &Logout;
  h.cancel = &onCancel;
  SetWindowHandlers(h);
  return true;
}();

}  // namespace

Event Make(Ev kind) {
  Event e;
  e.kind = kind;
  return e;
}

void Feed(Event e) {
  if (!GLWinMng::OnUiThread()) {
    OnDisplay([e] { Feed(e); });
    return;
  }
  e.nowMs = nowMs();
  static std::mt19937 rng{std::random_device{}()};
  e.unit = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  step(e);
}

void ConnectFromLogin(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void*) {
  // Always UTF-8, whatever the locale: the server link's texts are UTF-8 on
  // the wire, and a password must give the same bytes on every desktop.
  const std::string u = VUtility::WideStringToUTF8(user ? user : L"");
  const std::string p = VUtility::WideStringToUTF8(psw ? psw : L"");
  const std::string a = VUtility::WideStringToUTF8(address ? address : L"");
  Connect(a, u, p);
}

void Connect(const std::string& address, const std::string& user, const std::string& psw) {
  Shell& s = TheShell();
  // A second Return (or key repeat) while an attempt or a session runs must
  // not start a second attempt on the same client.
  if (s.Busy()) return;
  const wchar_t* missing = address.empty() ? L"insert a correct connection address"
                           : user.empty()  ? L"insert a correct user name"
                           : psw.empty()   ? L"insert a correct password"
                                           : nullptr;
  if (missing) {
    hxnotices::Post(hxnotices::Notice{L"Login", missing, nullptr});
    return;
  }
  s.address = address;
  s.user = user;
  s.psw = psw;
  Event e = Make(Ev::kConnectAsked);
  e.flag = address == "demo";
  Feed(e);
}

void Restart() {
  for (size_t i = 0; i < gTimers.size(); ++i) cancelTimer(static_cast<Timer>(i));
  const uint64_t token = gMachine.token();
  gMachine = Machine();
  gMachine.ContinueAfter(token);
  gAsked = false;
  gBar = nullptr;
  gNotices.clear();
  gKeep = nullptr;
  gShuttingDown = false;
  gSwitchTo.reset();
  (void)gHandlersSet;
}

void Logout(GLWindow* keep) {
  if (!GLWinMng::OnUiThread()) {
    OnDisplay([] { Logout(nullptr); });
    return;
  }
  gKeep = keep;
  Feed(Make(Ev::kLogoutAsked));
  gKeep = nullptr;
}

void SwitchTo(const std::string& address, const std::string& user, const std::string& psw) {
  if (address.empty() || user.empty() || psw.empty()) return;
  gSwitchTo.reset(new Credentials{address, user, psw});
  Event e = Make(Ev::kLogoutAsked);
  e.flag = true;
  Feed(e);
  if (gMachine.phase() != Phase::kLoggingOut) gSwitchTo.reset();  // nothing to log out of
}

void PostServerNotice(int level, const std::wstring& text) {
  Effect fx;
  if (Machine::NoticeFor(level, text, fx)) hxnotices::Post(queued(fx, nullptr));
}

void SetOnLogin(void (*fn)()) {
  gOnLogin = fn;
}

void SetAsked(bool on) {
  gAsked = on;
}
bool TakeAsked() {
  return gAsked.exchange(false);
}

void SetBackoffBase(int ms) {
  gBackoffMs = ms < 1 ? 1 : ms;
}
void SetDescriptionWait(int ms) {
  gDescriptionMs = ms;
}
void SetReloadPause(int ms) {
  gReloadMs = ms < 0 ? 0 : ms;
}

bool ReconnectWanted() {
  if (vglobe::gdemo) return false;
  Shell& s = TheShell();
  if (s.address.empty() || s.user.empty() || s.psw.empty()) return false;
  HXSettings st;
  hxio::ReadSettings(std::string(vglobe::gwork) + kSettingsFileName, st);  // missing: the defaults
  return st.reconnect;
}

HXReconnectBar* Bar() {
  return Live(gBar);
}

uint64_t LinkToken() {
  return gLinkToken.load();
}

}  // namespace hxsession
