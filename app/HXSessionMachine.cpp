// Index: the table; the back-off and the causes; the steps of each event;
// the helpers every step shares (the refusal, the logout, the bar, the lost
// link and the retry).
//
// Events × states. An event whose token is not the machine's is dropped
// (except where it says: "stale token"). Each new attempt, cancel,
// lost link, logout and shutdown takes a new token, so whatever an earlier
// attempt, timer or session still sends finds it changed.
//
// clang-format off
// | Event            | In state                          | Next state | Effects                                                                                   |
// |------------------|-----------------------------------|------------|-------------------------------------------------------------------------------------------|
// | ConnectAsked     | Idle                              | Connecting | progress box, connect (the demo: Shown, the demo starts)                                  |
// | Cancel           | Connecting                        | Idle       | the connect cancelled, progress box gone, login window                                    |
// | Authenticated    | Connecting                        | Awaiting   | ask for the version and the description, description timer                                |
// | Authenticated    | Retrying                          | Resuming   | ask for the description, description timer                                                |
// | Refused          | Connecting                        | Idle       | progress box gone, the refusal's notice                                                   |
// | Refused          | Retrying                          | LoggingOut | timers end, bar gone, logout; the refusal's notice once logged out                        |
// | Failed           | Connecting                        | Idle       | progress box gone, "Connection failed" notice with the reason                             |
// | Failed           | Retrying                          | Waiting    | the cause kept, retry timer (back-off), bar with countdown and cause, tick timer          |
// | Connected        | Idle, stale token                 | Idle       | close (a cancelled attempt got in all the same)                                           |
// | Description      | Awaiting, Shown                   | Shown      | notices about a session gone, progress box gone, build (Shown: replaced in one pass)      |
// | Description      | Resuming                          | Shown      | notices and bar gone; the same one: ask the values; another: built, the place reopened    |
// | BadDescription   | Awaiting, Shown, Resuming         | Shown      | description timer ends, progress box (and bar) gone, the interface's notice               |
// | LinkLost         | Awaiting, Shown, Reloading, Resuming | Waiting | timers end, close, values stale, retry timer, inert stage under the bar, tick timer       |
// | ServerShutdown   | as LinkLost                       | Waiting    | as LinkLost, the bar saying the server shut down                                          |
// | LinkLost, ServerShutdown without reconnecting | as LinkLost | Down | timers end, close, values stale, "Connection lost" or "Server shutdown" notice       |
// | Notice           | every state                       | the same   | a notice by level (info, warning, error)                                                  |
// | Reload           | Awaiting, Shown, Reloading        | Reloading  | interface torn down, reload box, settling pause (the first reload only)                  |
// | LogoutAsked      | every state but LoggingOut        | LoggingOut | (Connecting: connect cancelled) timers end, bar gone, logout                              |
// | LoggedOut        | LoggingOut                        | Idle       | login window, a pending refusal's notice; a switch of homes: ConnectAsked at once         |
// | Timer description| Awaiting, Resuming                | Shown      | as BadDescription, "Interface data uknown error"                                         |
// | Timer pause      | Reloading                         | Awaiting   | reload box gone, ask for the description once per reload, description timer              |
// | Timer retry      | Waiting                           | Retrying   | connect, bar "connecting…", tick timer                                                   |
// | Timer tick       | Waiting, Retrying                 | the same   | bar's countdown, next tick when the shown second changes                                  |
// | Shutdown         | every state                       | Closed     | timers end; Closed takes no event at all                                                  |
//
// Every other pair of state and event: nothing happens.
// clang-format on
//
// A notice about a session (a missing or unusable description, a lost link,
// the server's shutdown) goes when an interface is shown again: nothing stays
// drawn over a working menu.
#include "app/HXSessionMachine.h"

#include "base/VTranslate.h"
#include "base/VUtility.h"
#include <algorithm>
#include <cstdio>

namespace hxsession {

namespace {

constexpr int kCapSteps = 30;  // the longest wait, in steps of the base

Effect fx(Fx kind) {
  Effect e;
  e.kind = kind;
  return e;
}

Effect timer(Timer t, int ms) {
  Effect e = fx(Fx::kStartTimer);
  e.timer = t;
  e.ms = std::max(0, ms);
  return e;
}

Effect cancel(Timer t) {
  Effect e = fx(Fx::kCancelTimer);
  e.timer = t;
  return e;
}

Effect notice(Notice n, const std::wstring& title, const std::wstring& text, uint64_t about) {
  Effect e = fx(Fx::kShowNotice);
  e.notice = n;
  e.title = title;
  e.text = text;
  e.token = about;
  return e;
}

Effect flagged(Fx kind, bool flag) {
  Effect e = fx(kind);
  e.flag = flag;
  return e;
}

bool tokenMatters(Ev k) {
  switch (k) {
    case Ev::kAuthenticated:
    case Ev::kRefused:
    case Ev::kFailed:
    case Ev::kConnected:
    case Ev::kTimerDue:
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* PhaseName(Phase p) {
  switch (p) {
    case Phase::kIdle:
      return "idle";
    case Phase::kConnecting:
      return "connecting";
    case Phase::kAwaiting:
      return "awaiting";
    case Phase::kShown:
      return "shown";
    case Phase::kReloading:
      return "reloading";
    case Phase::kDown:
      return "down";
    case Phase::kWaiting:
      return "waiting";
    case Phase::kRetrying:
      return "retrying";
    case Phase::kResuming:
      return "resuming";
    case Phase::kLoggingOut:
      return "logging out";
    case Phase::kClosed:
      return "closed";
  }
  return "?";
}

int BackoffMs(int attempt, int baseMs, double unit) {
  const long base = std::max(1, baseMs);
  const long cap = base * kCapSteps;
  long wait = base;
  for (int i = 0; i < attempt && wait < cap; ++i) wait *= 2;
  wait = std::min(wait, cap);
  const double spread = 0.8 + 0.4 * std::min(std::max(unit, 0.0), 1.0);
  return static_cast<int>(std::min<double>(static_cast<double>(cap), static_cast<double>(wait) * spread));
}

std::wstring CauseText(Cause c) {
  switch (c) {
    case Cause::kNone:
      return L"";
    case Cause::kNoAnswer:
      return trw("no answer from the server");
    case Cause::kRefused:
      return trw("connection refused");
    case Cause::kHostNotFound:
      return trw("host not found");
    case Cause::kUnreachable:
      return trw("network unreachable");
    case Cause::kHungUp:
      return trw("the server hung up");
    case Cause::kLoginRefused:
      return trw("the server refused the login");
    case Cause::kOther:
      return trw("connection failed");
  }
  return L"";
}

std::wstring Machine::BarFirst() const {
  return afterShutdown_ ? trw("Server shut down \u2014 reconnecting\u2026")
                        : trw("Connection lost \u2014 reconnecting\u2026");
}

std::wstring Machine::BarSecond(int64_t nowMs) const {
  if (phase_ != Phase::kWaiting) return trw("connecting\u2026");
  const int64_t left = std::max<int64_t>(0, nextTryAt_ - nowMs);
  char line[160];
  std::snprintf(line, sizeof line, tr("next try in %d s"), static_cast<int>((left + 999) / 1000));
  std::wstring s = VUtility::UTF8ToWideString(line);
  if (cause_ != Cause::kNone) s += L" (" + CauseText(cause_) + L")";
  return s;
}

std::vector<Effect> Machine::Step(const Event& e) {
  Out out;
  if (phase_ == Phase::kClosed) return out;
  if (tokenMatters(e.kind) && e.token != token_) {
    // A cancelled attempt that got in all the same: nobody wants its session.
    if (e.kind == Ev::kConnected && phase_ == Phase::kIdle) out.push_back(fx(Fx::kClose));
    return out;
  }
  switch (e.kind) {
    case Ev::kConnectAsked: {
      if (phase_ != Phase::kIdle) break;
      ++token_;
      demo_ = e.flag;
      cause_ = Cause::kNone;
      shown_.clear();
      refusalPending_ = false;
      out.push_back(fx(Fx::kShowProgress));
      Effect go = fx(demo_ ? Fx::kStartDemo : Fx::kConnect);
      go.token = token_;
      out.push_back(go);
      phase_ = demo_ ? Phase::kShown : Phase::kConnecting;
      break;
    }
    case Ev::kCancel:
      if (phase_ != Phase::kConnecting) break;
      ++token_;
      out.push_back(fx(Fx::kCancelConnect));
      out.push_back(fx(Fx::kHideProgress));
      out.push_back(flagged(Fx::kShowLogin, false));
      phase_ = Phase::kIdle;
      break;
    case Ev::kAuthenticated:
      if (phase_ == Phase::kConnecting) {
        out.push_back(flagged(Fx::kAskDescription, true));
        phase_ = Phase::kAwaiting;
      } else if (phase_ == Phase::kRetrying) {
        out.push_back(flagged(Fx::kAskDescription, false));
        phase_ = Phase::kResuming;
      } else {
        break;
      }
      out.push_back(cancel(Timer::kTick));
      out.push_back(timer(Timer::kDescription, config.descriptionWaitMs));
      break;
    case Ev::kRefused:
      if (phase_ == Phase::kConnecting) {
        out.push_back(fx(Fx::kHideProgress));
        refusal(e.text, out);
        phase_ = Phase::kIdle;
      } else if (phase_ == Phase::kRetrying) {
        Effect log = fx(Fx::kLog);
        log.text = L"Reconnecting was refused";
        out.push_back(log);
        pendingRefusal_ = e.text;
        refusalPending_ = true;
        startLogout(out);
      }
      break;
    case Ev::kFailed:
      if (phase_ == Phase::kConnecting) {
        out.push_back(fx(Fx::kHideProgress));
        out.push_back(notice(Notice::kConnectFailed, trw("Connection"), trw("Connection failed") + L"\n" + e.text, 0));
        phase_ = Phase::kIdle;
      } else if (phase_ == Phase::kRetrying) {
        cause_ = e.cause;
        scheduleRetry(e, out);
      }
      break;
    case Ev::kConnected:
      break;  // the session goes on with its description
    case Ev::kDescription:
      gotDescription(e, out);
      break;
    case Ev::kBadDescription: {
      if (phase_ != Phase::kAwaiting && phase_ != Phase::kShown && phase_ != Phase::kResuming) break;
      out.push_back(cancel(Timer::kDescription));
      out.push_back(fx(Fx::kHideProgress));
      if (phase_ == Phase::kResuming) out.push_back(fx(Fx::kHideBar));
      out.push_back(notice(Notice::kInterface, e.flag ? L"oxa remote" : trw("Connection"), e.text, token_));
      phase_ = Phase::kShown;
      break;
    }
    case Ev::kLinkLost:
    case Ev::kServerShutdown:
      if (phase_ == Phase::kAwaiting || phase_ == Phase::kShown || phase_ == Phase::kReloading ||
          phase_ == Phase::kResuming)
        onLost(e, e.kind == Ev::kServerShutdown, out);
      break;
    case Ev::kNotice: {
      Effect n;
      if (NoticeFor(e.level, e.text, n)) out.push_back(n);
      break;
    }
    case Ev::kReload:
      if (phase_ != Phase::kAwaiting && phase_ != Phase::kShown && phase_ != Phase::kReloading) break;
      if (demo_) break;
      out.push_back(cancel(Timer::kDescription));
      out.push_back(flagged(Fx::kTearDown, false));
      out.push_back(notice(Notice::kReloading, trw("Server"), trw("Reloading interface"), token_));
      // Each reload asks once when the first one's pause is over; the first
      // answer is taken, the others find nobody waiting.
      if (phase_ == Phase::kReloading) {
        ++reloads_;
        break;
      }
      reloads_ = 1;
      out.push_back(timer(Timer::kReloadPause, config.reloadPauseMs));
      phase_ = Phase::kReloading;
      break;
    case Ev::kLogoutAsked:
      if (phase_ == Phase::kLoggingOut) break;
      if (phase_ == Phase::kConnecting) out.push_back(fx(Fx::kCancelConnect));
      switching_ = e.flag;
      startLogout(out);
      break;
    case Ev::kLoggedOut:
      if (phase_ != Phase::kLoggingOut) break;
      phase_ = Phase::kIdle;
      shown_.clear();
      if (switching_) {
        // Straight on to the other home, as if its login had been typed.
        switching_ = false;
        Event ask;
        ask.kind = Ev::kConnectAsked;
        ask.nowMs = e.nowMs;
        return Step(ask);
      }
      out.push_back(flagged(Fx::kShowLogin, false));
      if (refusalPending_) {
        refusalPending_ = false;
        refusal(pendingRefusal_, out);
        pendingRefusal_.clear();
      }
      break;
    case Ev::kTimerDue:
      switch (e.timer) {
        case Timer::kDescription:
          if (phase_ != Phase::kAwaiting && phase_ != Phase::kResuming) break;
          {
            Effect log = fx(Fx::kLog);
            log.text = L"No interface description within " + std::to_wstring(config.descriptionWaitMs) + L" ms";
            out.push_back(log);
            Event bad;
            bad.kind = Ev::kBadDescription;
            bad.text = trw("Interface data uknown error");
            for (Effect& x : Step(bad)) out.push_back(std::move(x));
          }
          break;
        case Timer::kReloadPause:
          if (phase_ != Phase::kReloading) break;
          {
            Effect hide = fx(Fx::kHideNotices);
            hide.notice = Notice::kReloading;
            hide.token = token_;
            hide.flag = true;  // this kind only, whatever it was about
            out.push_back(hide);
          }
          for (int i = 0; i < reloads_; ++i) out.push_back(flagged(Fx::kAskDescription, false));
          out.push_back(timer(Timer::kDescription, config.descriptionWaitMs));
          phase_ = Phase::kAwaiting;
          break;
        case Timer::kRetry:
          if (phase_ != Phase::kWaiting) break;
          phase_ = Phase::kRetrying;
          {
            Effect go = fx(Fx::kConnect);
            go.token = token_;
            go.flag = true;  // a reconnect
            out.push_back(go);
          }
          bar(e.nowMs, false, out);
          out.push_back(timer(Timer::kTick, 1000));
          break;
        case Timer::kTick:
          if (phase_ != Phase::kWaiting && phase_ != Phase::kRetrying) break;
          bar(e.nowMs, false, out);
          // The next tick when the countdown's shown second changes.
          out.push_back(timer(Timer::kTick, phase_ == Phase::kWaiting && nextTryAt_ > e.nowMs
                                                ? static_cast<int>((nextTryAt_ - e.nowMs - 1) % 1000 + 1)
                                                : 1000));
          break;
      }
      break;
    case Ev::kShutdown:
      ++token_;
      endTimers(out);
      phase_ = Phase::kClosed;
      break;
  }
  return out;
}

bool Machine::NoticeFor(int level, const std::wstring& text, Effect& out) {
  static const char* const titles[] = {N_("Server Info"), N_("Server Warning"), N_("Server ERROR")};
  static const Notice kinds[] = {Notice::kInfo, Notice::kWarning, Notice::kError};
  if (level < 0 || level > 2) return false;
  out = notice(kinds[level], trw(titles[level]), text, 0);
  return true;
}

void Machine::refusal(const std::wstring& reason, Out& out) const {
  out.push_back(
      notice(Notice::kRefused, trw("Connection"), reason.empty() ? trw("Authentication failed!") : reason, 0));
}

void Machine::startLogout(Out& out) {
  const bool barShown = phase_ == Phase::kWaiting || phase_ == Phase::kRetrying || phase_ == Phase::kResuming;
  ++token_;
  endTimers(out);
  if (barShown) out.push_back(fx(Fx::kHideBar));
  out.push_back(fx(Fx::kLogout));
  phase_ = Phase::kLoggingOut;
}

void Machine::endTimers(Out& out) const {
  for (Timer t : {Timer::kDescription, Timer::kRetry, Timer::kTick, Timer::kReloadPause}) out.push_back(cancel(t));
}

void Machine::bar(int64_t nowMs, bool inert, Out& out) const {
  Effect b = flagged(Fx::kShowBar, inert);
  b.title = BarFirst();
  b.text = BarSecond(nowMs);
  out.push_back(b);
}

void Machine::onLost(const Event& e, bool afterShutdown, Out& out) {
  ++token_;
  endTimers(out);
  out.push_back(fx(Fx::kClose));
  out.push_back(fx(Fx::kMarkStale));
  if (!e.flag || demo_) {
    out.push_back(afterShutdown
                      ? notice(Notice::kShutdown, trw("Server"), trw("Server shutdown"), token_)
                      : notice(Notice::kLinkLost, trw("Server"), trw("Connection lost\nOk to login"), token_));
    phase_ = Phase::kDown;
    return;
  }
  Effect log = fx(Fx::kLog);
  log.text = afterShutdown ? L"The server shut down: reconnecting" : L"Connection to the server lost: reconnecting";
  out.push_back(log);
  // Lost again before the last reconnect was through: the stage is inert
  // already, and what it was before is what it gets back.
  afterShutdown_ = afterShutdown;
  tries_ = 0;
  cause_ = Cause::kNone;
  phase_ = Phase::kWaiting;
  scheduleRetry(e, out);
}

void Machine::scheduleRetry(const Event& e, Out& out) {
  const int wait = BackoffMs(tries_++, config.backoffBaseMs, e.unit);
  nextTryAt_ = e.nowMs + wait;
  phase_ = Phase::kWaiting;
  out.push_back(timer(Timer::kRetry, wait));
  bar(e.nowMs, true, out);
  out.push_back(timer(Timer::kTick, std::min(wait, 1000)));
}

void Machine::gotDescription(const Event& e, Out& out) {
  if (phase_ != Phase::kAwaiting && phase_ != Phase::kShown && phase_ != Phase::kResuming) return;
  out.push_back(cancel(Timer::kDescription));
  Effect hide = fx(Fx::kHideNotices);
  hide.token = 0;  // every notice about a session: this one works
  out.push_back(hide);
  if (phase_ == Phase::kResuming) {
    out.push_back(fx(Fx::kHideBar));
    tries_ = 0;
    Effect log = fx(Fx::kLog);
    log.text = L"Reconnected";
    out.push_back(log);
    if (e.xml == shown_) {
      out.push_back(fx(Fx::kAskValues));
      phase_ = Phase::kShown;
      return;
    }
  }
  // An interface still shown goes when the new one's windows are made, in
  // the same pass (the runner's ShowInterface): never a frame without either.
  const bool reopen = phase_ == Phase::kResuming;
  out.push_back(fx(Fx::kHideProgress));
  Effect build = flagged(Fx::kBuild, reopen);
  build.xml = e.xml;
  build.built = e.built;
  out.push_back(build);
  shown_ = e.xml;
  phase_ = Phase::kShown;
}

}  // namespace hxsession
