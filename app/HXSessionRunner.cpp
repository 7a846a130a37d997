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
#include "app/HXPendingSaves.h"
#include "app/HXLogIn.h"
#include "app/HXNotices.h"
#include "app/HXReconnectBar.h"
#include "app/HXSessionWindows.h"
#include "app/HXShell.h"
#include "base/VLog.h"
#include "base/VTranslate.h"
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
// Why a switch of homes opens the login window.
const char* const kNoSavedPassword = N_("The keyring keeps no password for this home: type it to log in.");

// What tests and the settings tune: the process's, kept from one start of
// the program core to the next (any thread).
struct Tunables {
  std::atomic<int> backoffMs{1000}, descriptionMs{25000}, reloadMs{1000};
};
Tunables& tunables() {
  static Tunables t;
  return t;
}

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The connects and closes of the one session client, one after the other on
// a shell worker (closing joins the session's threads, so never on the
// display thread). The worker holds the queue while it drains it.
class LinkQueue : public std::enable_shared_from_this<LinkQueue> {
 public:
  void Push(std::function<void()> job) {
    std::lock_guard<std::mutex> l(lock_);
    jobs_.push_back(std::move(job));
    if (running_) return;
    running_ = true;
    StartWorker([self = shared_from_this()] { self->drain(); });
  }

 private:
  void drain() {
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard<std::mutex> l(lock_);
        if (jobs_.empty()) {
          running_ = false;
          return;
        }
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex lock_;
  std::deque<std::function<void()>> jobs_;  // under lock_
  bool running_ = false;                    // under lock_
};

// The home a switch goes on to once the logout is through.
struct Credentials {
  std::string address, user, psw;
  ~Credentials() { std::fill(psw.begin(), psw.end(), '\0'); }
};

// The saved login a switch without its password opens the login window on.
struct LoginOn {
  std::wstring local, user;
};

// A notice box kept with the session (token) it was about.
struct OwnedNotice {
  uint64_t window;
  Notice kind;
  uint64_t about;
};

// Everything one start of the program core keeps about its session: the
// machine, its timers, the bar and the stage made inert under it, the
// notices it owns, the link's queue and a pending switch. Made by Restart
// (hx_open), which drops the one before once its timers are cancelled.
// Display thread only, but for the members marked otherwise.
class Runner {
 public:
  // Its tokens follow those of the runner before (0: the first), so nothing
  // that one started is taken for this one's.
  explicit Runner(uint64_t tokenBefore = 0) { machine_.ContinueAfter(tokenBefore); }
  uint64_t Token() const { return machine_.token(); }
  void Step(const Event& e);
  void CancelTimers();
  void Logout(GLWindow* keep);
  void SwitchTo(std::unique_ptr<Credentials> to);
  void SwitchToLogin(std::unique_ptr<LoginOn> on);
  HXReconnectBar* Bar() { return Live(bar_); }
  void TimerDue(Timer t, uint64_t token);

  std::atomic<bool> asked{false};      // any thread: the description block is awaited
  std::atomic<uint64_t> linkToken{0};  // the attempt whose connect runs now (the link's worker)
  void (*onLogin)() = nullptr;         // set before any attempt runs

 private:
  void carryOut(const Effect& fx);
  void connectJob(uint64_t token, bool reconnect);
  void showNotice(const Effect& fx);
  void hideNotices(uint64_t about, bool onlyKind, Notice kind);
  void build(const Effect& fx);
  void logout();
  void showBar(const Effect& fx);
  void showLogin(bool focusPassword);
  void startTimer(Timer t, int ms);
  void cancelTimer(Timer t);

  Machine machine_;
  std::array<GLWinMng::TimerId, 4> timers_{};
  WinHandle<HXReconnectBar> bar_;
  std::vector<InertWindow> inert_;  // what the bar made inert, and how it was
  GLWindow* keep_ = nullptr;        // the window a logout keeps, for the step that asks for it
  std::unique_ptr<Credentials> switchTo_;
  std::unique_ptr<LoginOn> loginOn_;
  std::vector<OwnedNotice> notices_;
  std::shared_ptr<LinkQueue> link_ = std::make_shared<LinkQueue>();
};

// The one runner: made by Restart, on the display thread or before the
// display loop runs, while no worker or session thread is left.
std::unique_ptr<Runner> gRunner;

Runner& runner() {
  if (!gRunner) gRunner = std::make_unique<Runner>();
  return *gRunner;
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

void Runner::connectJob(uint64_t token, bool reconnect) {
  Shell& s = TheShell();
  linkToken = token;
  const bool ok = s.net.Connect(s.user, s.psw, s.address, kOxaPort);
  if (ok) {
    if (onLogin) onLogin();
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
  // The link's reasons are the shell's own words ("Connection refused"...).
  e.text = VUtility::UTF8ToWideString(tr(text.c_str()));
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

void Runner::showNotice(const Effect& fx) {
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
    notices_.push_back({box->Id(), fx.notice, fx.token});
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
  notices_.push_back({box->Id(), fx.notice, fx.token});
}

// Notices about a session other than `about` (0: about any) go without
// asking for what their OK would; `onlyKind` keeps to that kind.
void Runner::hideNotices(uint64_t about, bool onlyKind, Notice kind) {
  std::vector<OwnedNotice> kept;
  for (const OwnedNotice& n : notices_) {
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
  notices_.swap(kept);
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

void Runner::build(const Effect& fx) {
  DestroyAndClear(TheShell().keyboard);
  DestroyAndClear(TheShell().login);
  const bool reopen = fx.flag;
  if (fx.built) {  // built by the hand-over already
    show(std::static_pointer_cast<HXMENUDESC>(std::const_pointer_cast<void>(fx.built)), reopen);
    return;
  }
  const std::string xml = fx.xml;
  SetProgressText(trw("building user interface...").c_str());
  // The tree is built off the display thread; only its windows are made here.
  // A job that never runs still frees the tree it holds.
  StartWorker([xml, reopen] {
    TreeRef tree = MakeTree(hx_build_tree(xml.c_str()));
    if (!tree) {
      Event e = Make(Ev::kBadDescription);
      e.text = trw("errore dati interfccia");
      e.flag = true;
      Feed(e);
      return;
    }
    OnDisplay([tree, reopen] { show(tree, reopen); });
  });
}

void Runner::logout() {
  hxdemo::Stop();
  asked = false;
  std::vector<uint64_t> going;  // every window now: all of them are on their way out
  {
    WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray()) going.push_back(w->Id());
  }
  DestroyAllBut(keep_);
  notices_.clear();
  ForgetSessionWindows();  // TheShell().msg too: the next connect must not use it
  TakeCurrentTree();       // the windows still hold it until they are deleted
  // The client closes once the display pass has deleted them all: windows
  // send their last changes as they go, and closing discards the queue, so
  // it drains first (bounded).
  GLWindow::gWinMng.AfterDeleted(std::move(going), [link = link_, this] {
    // A runner made since (a new start) has a link of its own: this logout
    // ended with the start it belonged to. The queue held here is still
    // alive, so no new one can have its address.
    if (!gRunner || gRunner->link_ != link) return;
    link->Push([this] {
      TheShell().net.WaitSent(kDrainMs);
      TheShell().net.Close();
      asked = false;
      Feed(Make(Ev::kLoggedOut));
    });
  });
}

void Runner::showBar(const Effect& fx) {
  HXReconnectBar* bar = Live(bar_);
  if (!bar) {
    inert_ = MakeInert();
    bar = new HXReconnectBar(StageW(), StageH());
    bar->SetLoginEvent([](void*) { hxsession::Logout(nullptr); }, nullptr);
    bar_ = bar;
  }
  bar->SetLines(fx.title, fx.text);
}

void Runner::startTimer(Timer t, int ms) {
  GLWinMng::TimerId& id = timers_[static_cast<size_t>(t)];
  if (id) GLWindow::gWinMng.CancelTimer(id);
  const uint64_t token = machine_.token();
  // Restart cancels every timer before the runner goes, so the one that
  // fires is this runner's.
  id = GLWindow::gWinMng.After(static_cast<uint32_t>(ms), [this, t, token] { TimerDue(t, token); });
}

void Runner::TimerDue(Timer t, uint64_t token) {
  timers_[static_cast<size_t>(t)] = 0;
  Event e = Make(Ev::kTimerDue);
  e.timer = t;
  e.token = token;
  Feed(e);
}

void Runner::CancelTimers() {
  for (size_t i = 0; i < timers_.size(); ++i) cancelTimer(static_cast<Timer>(i));
}

void Runner::cancelTimer(Timer t) {
  GLWinMng::TimerId& id = timers_[static_cast<size_t>(t)];
  if (id) GLWindow::gWinMng.CancelTimer(id);
  id = 0;
}

void Runner::carryOut(const Effect& fx) {
  Shell& s = TheShell();
  switch (fx.kind) {
    case Fx::kConnect: {
      if (switchTo_) {
        // Written only here, before the attempt's job is queued.
        s.address = switchTo_->address;
        s.user = switchTo_->user;
        s.psw = switchTo_->psw;
        switchTo_.reset();
      }
      const uint64_t token = fx.token;
      const bool reconnect = fx.flag;
      link_->Push([this, token, reconnect] { connectJob(token, reconnect); });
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
      asked = false;
      link_->Push(&closeJob);
      break;
    case Fx::kAskDescription:
      asked = true;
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
      ShowProgress(trw("Connecting...").c_str());
      break;
    case Fx::kHideProgress:
      DestroyAndClear(s.msg);
      break;
    case Fx::kShowLogin:
      showLogin(fx.flag);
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
      DestroyAndClear(bar_);
      WakeUp(inert_);
      inert_.clear();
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

void Runner::Step(const Event& e) {
  Shell& s = TheShell();
  if (s.GetState() == State::kShuttingDown && machine_.phase() != Phase::kClosed) {
    // The program ends: the machine stops, and only its timers are undone.
    for (const Effect& fx : machine_.Step(Make(Ev::kShutdown)))
      if (fx.kind == Fx::kCancelTimer) carryOut(fx);
  }
  machine_.config.backoffBaseMs = tunables().backoffMs.load();
  machine_.config.descriptionWaitMs = tunables().descriptionMs.load();
  machine_.config.reloadPauseMs = tunables().reloadMs.load();
  const Phase before = machine_.phase();
  const std::vector<Effect> effects = machine_.Step(e);
  const Phase after = machine_.phase();
  if (after != before && after != Phase::kClosed) {
    const State to = stateOf(after);
    // The demo is shown at once, without an attempt: it passes through
    // connecting all the same, the one way into a session.
    if (to == State::kSession && s.GetState() != State::kReconnecting) s.SetState(State::kConnecting);
    s.SetState(to);
  }
  for (const Effect& fx : effects) carryOut(fx);
}

void Runner::Logout(GLWindow* keep) {
  keep_ = keep;
  Step(Make(Ev::kLogoutAsked));
  keep_ = nullptr;
}

void Runner::SwitchTo(std::unique_ptr<Credentials> to) {
  switchTo_ = std::move(to);
  Event e = Make(Ev::kLogoutAsked);
  e.flag = true;
  Step(e);
  if (machine_.phase() != Phase::kLoggingOut) switchTo_.reset();  // nothing to log out of
}

void Runner::SwitchToLogin(std::unique_ptr<LoginOn> on) {
  loginOn_ = std::move(on);
  Step(Make(Ev::kLogoutAsked));
  if (machine_.phase() != Phase::kLoggingOut) showLogin(true);  // nothing to log out of
}

void Runner::showLogin(bool focusPassword) {
  if (!loginOn_) {
    ReenableLogin(focusPassword);
    return;
  }
  ShowLoginOn(loginOn_->local, loginOn_->user);
  loginOn_.reset();
  hxnotices::Show(hxnotices::Notice{trw("Login"), trw(kNoSavedPassword), &noticeClosedToPassword});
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
  runner().Step(e);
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
  const char* missing = address.empty() ? N_("insert a correct connection address")
                        : user.empty()  ? N_("insert a correct user name")
                        : psw.empty()   ? N_("insert a correct password")
                                        : nullptr;
  if (missing) {
    hxnotices::Post(hxnotices::Notice{trw("Login"), trw(missing), nullptr});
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
  uint64_t token = 0;
  if (gRunner) {
    gRunner->CancelTimers();
    token = gRunner->Token();
  }
  gRunner = std::make_unique<Runner>(token);
  (void)gHandlersSet;
}

void Logout(GLWindow* keep) {
  if (!GLWinMng::OnUiThread()) {
    OnDisplay([] { Logout(nullptr); });
    return;
  }
  runner().Logout(keep);
}

void SwitchTo(const std::string& address, const std::string& user, const std::string& psw) {
  if (address.empty() || user.empty() || psw.empty()) return;
  auto to = std::make_unique<Credentials>();
  to->address = address;
  to->user = user;
  to->psw = psw;
  runner().SwitchTo(std::move(to));
}

void SwitchToLogin(const std::wstring& local, const std::wstring& user) {
  auto on = std::make_unique<LoginOn>();
  on->local = local;
  on->user = user;
  runner().SwitchToLogin(std::move(on));
}

void PostServerNotice(int level, const std::wstring& text) {
  Effect fx;
  if (Machine::NoticeFor(level, text, fx)) hxnotices::Post(queued(fx, nullptr));
}

void SetOnLogin(void (*fn)()) {
  runner().onLogin = fn;
}

void SetAsked(bool on) {
  runner().asked = on;
}
bool TakeAsked() {
  return runner().asked.exchange(false);
}

void SetBackoffBase(int ms) {
  tunables().backoffMs = ms < 1 ? 1 : ms;
}
void SetDescriptionWait(int ms) {
  tunables().descriptionMs = ms;
}
void SetReloadPause(int ms) {
  tunables().reloadMs = ms < 0 ? 0 : ms;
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
  return runner().Bar();
}

uint64_t LinkToken() {
  return runner().linkToken.load();
}

}  // namespace hxsession
