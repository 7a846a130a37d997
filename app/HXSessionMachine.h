// The session's decisions as one pure machine: events with the monotonic time
// in, effects out. It touches no window, socket, file or clock; the runner
// (app/HXSessionRunner.h) feeds it on the display thread and carries out what
// it returns. The table of states and events is at the top of the .cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hxsession {

enum class Phase {
  kIdle,        // no session: the login window (or nothing yet)
  kConnecting,  // an attempt from the login window (or the start) runs
  kAwaiting,    // logged in, the description asked for
  kShown,       // the interface is up (or its error notice is)
  kReloading,   // the server's reload: the settling pause
  kDown,        // the link dropped, no reconnecting: a notice leads to the login
  kWaiting,     // reconnecting: the back-off runs
  kRetrying,    // reconnecting: an attempt runs
  kResuming,    // reconnecting: logged in again, the description asked for
  kLoggingOut,  // the windows go, then the client closes
  kClosed,      // the program ends: nothing more happens
};
const char* PhaseName(Phase p);

// Why an attempt got no session, as the bar says it.
enum class Cause { kNone, kNoAnswer, kRefused, kHostNotFound, kUnreachable, kHungUp, kLoginRefused, kOther };

enum class Timer { kDescription, kRetry, kTick, kReloadPause };

enum class Ev {
  kConnectAsked,    // flag: the local demo
  kCancel,          // "Cancel" on "Connecting..."
  kAuthenticated,   // the server took the login of attempt `token`
  kRefused,         // the server refused the login of `token`; text: its reason
  kFailed,          // attempt `token` ended without a session; cause, text: the client's sentence
  kConnected,       // attempt `token` returned with its session up
  kDescription,     // the description asked for; xml
  kBadDescription,  // the block asked for is unusable; text: the notice
  kLinkLost,        // flag: reconnecting is wanted
  kServerShutdown,  // flag: reconnecting is wanted
  kNotice,          // the server's notice: level 0 info, 1 warning, 2 error; text
  kReload,          // the server changed the description
  kLogoutAsked,     // from the settings, a notice's OK, the bar's "Login", the background;
                    // flag: then log in to another home at once (no login window)
  kLoggedOut,       // the logout's windows are gone and the client is closed
  kTimerDue,        // timer, started at `token`
  kShutdown,        // the program ends
};

struct Event {
  Ev kind = Ev::kCancel;
  int64_t nowMs = 0;  // monotonic
  uint64_t token = 0;
  bool flag = false;
  Cause cause = Cause::kNone;
  Timer timer = Timer::kTick;
  int level = 0;
  double unit = 0.5;  // where in the back-off's spread this wait falls, [0, 1)
  std::wstring text;
  std::string xml;
  // What the sender made of the xml (the runner's tree), handed back in kBuild
  // untouched: the machine never looks inside.
  std::shared_ptr<const void> built;
};

// What a notice is about; the runner knows what closing each one does.
enum class Notice {
  kConnectFailed,  // OK: the login window again
  kRefused,        // OK: the login window, keyboard in the password
  kInterface,      // the description is missing or unusable; OK: logout
  kLinkLost,       // OK: logout
  kShutdown,       // OK: logout
  kReloading,      // no button: goes when the pause ends
  kInfo,
  kWarning,
  kError,
};

enum class Fx {
  kConnect,         // start attempt `token` with the session's credentials
  kStartDemo,       // the local demo instead
  kCancelConnect,   // end the running attempt at once
  kClose,           // close the session client (off the display thread)
  kAskDescription,  // flag: also the server's version (the first login)
  kAskValues,       // every binding asks for its value again
  kMarkStale,       // every value shown is stale until read again
  kBuild,           // the interface from xml, replacing one still shown; flag: reopen
                    // where the user was
  kTearDown,        // the interface shown goes
  kShowProgress,    // "Connecting..." over the login window, which goes inert
  kHideProgress,
  kShowLogin,    // the login window (made if gone) takes input; flag: focus the password
  kShowNotice,   // notice, title, text; token: the session it is about (0: none)
  kHideNotices,  // every notice about a session other than `token` (0: about any);
                 // flag: only those of kind `notice`
  kShowBar,      // title line, text second line; flag: the stage goes inert
  kHideBar,      // the windows under the bar get back the state they had
  kStartTimer,   // timer, ms (one of each kind: a later start replaces it)
  kCancelTimer,  // timer
  kLogout,       // every window goes, the changes drain, the client closes
  kLog,          // a warning for the log: text
};

struct Effect {
  Fx kind = Fx::kLog;
  uint64_t token = 0;
  bool flag = false;
  Notice notice = Notice::kInfo;
  Timer timer = Timer::kTick;
  int ms = 0;
  std::wstring title, text;
  std::string xml;
  std::shared_ptr<const void> built;
};

struct Config {
  int backoffBaseMs = 1000;
  int descriptionWaitMs = 25000;
  int reloadPauseMs = 1000;
};

// The wait before attempt `attempt` (0 first): base × 2^attempt, at most
// 30 × base, spread by ±20 % (`unit` in [0, 1) picks where), never above the
// cap.
int BackoffMs(int attempt, int baseMs, double unit);

// The cause in a few words ("connection refused").
std::wstring CauseText(Cause c);

class Machine {
 public:
  std::vector<Effect> Step(const Event& e);
  // A machine made afresh goes on counting after `token`: nothing of an
  // earlier run passes for its own.
  void ContinueAfter(uint64_t token) { token_ = token + 1; }

  Phase phase() const { return phase_; }
  // The notice a server's notice of `level` gives (false: none, an unknown
  // level). Stateless, so a flood of them can go straight to the bounded
  // notice queue from the receive thread, as Step's kNotice would.
  static bool NoticeFor(int level, const std::wstring& text, Effect& out);
  // The session now: an event of an earlier attempt or session carries
  // another one and changes nothing.
  uint64_t token() const { return token_; }
  // The reconnect bar's two lines as they are now (empty when no bar).
  std::wstring BarFirst() const;
  std::wstring BarSecond(int64_t nowMs) const;

  Config config;

 private:
  using Out = std::vector<Effect>;
  void onLost(const Event& e, bool afterShutdown, Out& out);
  void scheduleRetry(const Event& e, Out& out);
  void gotDescription(const Event& e, Out& out);
  void refusal(const std::wstring& reason, Out& out) const;
  void startLogout(Out& out);
  void endTimers(Out& out) const;
  void bar(int64_t nowMs, bool inert, Out& out) const;

  Phase phase_ = Phase::kIdle;
  uint64_t token_ = 0;
  bool demo_ = false;
  bool afterShutdown_ = false;
  int tries_ = 0;
  int reloads_ = 0;  // reloads during the pause: each asks once
  int64_t nextTryAt_ = 0;
  Cause cause_ = Cause::kNone;
  std::string shown_;            // the description the interface shown was built from
  std::wstring pendingRefusal_;  // shown once the logout is through
  bool refusalPending_ = false;
  bool switching_ = false;  // the logout goes on to another home's login
};

}  // namespace hxsession
