// The session machine, one table of sequences: each step is an event at a
// time, and the effects it must give, written short ("|" between effects;
// cancelled timers and log lines left out). Tokens count from 1: every
// attempt, cancel, lost link and logout takes the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HXSessionMachine.h"

using namespace hxsession;

namespace {

// Turns wide text into plain characters so the expected strings can be ordinary literals. An
// ellipsis becomes "...", a line break "/" and any other character from 128 up "?", so "Connection
// lost", a line break and "Ok to login" read as "Connection lost/Ok to login". A real slash in a
// text looks the same as a line break.
std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) {
    if (c == L'\u2026')
      s += "...";
    else if (c == L'\n')
      s += "/";
    else
      s += static_cast<char>(c < 128 ? c : '?');
  }
  return s;
}

// There is no default case, so a compiler that checks enum switches can point out a new notice
// kind that has no name here. The "?" at the end is reached only by a value that no case lists.
const char* noticeName(Notice n) {
  switch (n) {
    case Notice::kConnectFailed:
      return "failed";
    case Notice::kRefused:
      return "refused";
    case Notice::kInterface:
      return "interface";
    case Notice::kLinkLost:
      return "lost";
    case Notice::kShutdown:
      return "shutdown";
    case Notice::kReloading:
      return "reloading";
    case Notice::kInfo:
      return "info";
    case Notice::kWarning:
      return "warning";
    case Notice::kError:
      return "error";
  }
  return "?";
}

// These names are part of the expected strings: renaming one here means changing every "timer ..."
// step in the table.
const char* timerName(Timer t) {
  switch (t) {
    case Timer::kDescription:
      return "description";
    case Timer::kRetry:
      return "retry";
    case Timer::kTick:
      return "tick";
    case Timer::kReloadPause:
      return "pause";
  }
  return "?";
}

// Only the fields written here are compared. A field left out of an effect's text, such as the
// token of a started timer, can change without failing a sequence.
std::string render(const Effect& e) {
  switch (e.kind) {
    case Fx::kConnect:
      // The token shows which attempt is started. After a cancel the next one reads "connect 3",
      // because the first attempt took 1 and the cancel took 2.
      return (e.flag ? "reconnect " : "connect ") + std::to_string(e.token);
    case Fx::kStartDemo:
      return "demo";
    case Fx::kCancelConnect:
      return "cancel-connect";
    case Fx::kClose:
      return "close";
    case Fx::kAskDescription:
      // The table expects the version to be asked for after a login the user started, and the
      // plain "ask" after a reconnect or a reload.
      return e.flag ? "ask+version" : "ask";
    case Fx::kAskValues:
      return "values";
    case Fx::kMarkStale:
      return "stale";
    case Fx::kBuild:
      // The xml is printed whole, which is why the sequences use one-letter descriptions. "reopen"
      // is expected when a build follows a reconnect, and also when the first description never
      // came: there "A" is built with reopen at 31200 ms.
      return "build " + e.xml + (e.flag ? " reopen" : "");
    case Fx::kTearDown:
      return "teardown";
    case Fx::kShowProgress:
      return "progress";
    case Fx::kHideProgress:
      return "no-progress";
    case Fx::kShowLogin:
      return e.flag ? "login pw" : "login";
    case Fx::kShowNotice:
      // A zero token is left out, so "@1" or "@2" appears only on notices that carry one. In the
      // table these are the interface, reloading, lost and shutdown notices; refused, failed and
      // the server's own messages have none.
      return std::string("notice ") + noticeName(e.notice) + " '" + narrow(e.text) + "'" +
             (e.token ? " @" + std::to_string(e.token) : "");
    case Fx::kHideNotices:
      // With the flag set only one kind of notice is taken down, as at the end of the reload
      // pause; without it no kind is named.
      return e.flag ? std::string("hide-notices ") + noticeName(e.notice) : "hide-notices";
    case Fx::kShowBar:
      // In the sequences the bar that opens a wait is inert, while the bar redrawn by a tick and
      // the "connecting..." bar are not.
      return "bar '" + narrow(e.text) + "'" + (e.flag ? " inert" : "");
    case Fx::kHideBar:
      return "no-bar";
    case Fx::kStartTimer:
      return std::string("timer ") + timerName(e.timer) + " " + std::to_string(e.ms);
    case Fx::kLogout:
      return "logout";
    // The empty text is the sign for the list version below to skip the effect, separator
    // included.
    case Fx::kCancelTimer:
    case Fx::kLog:
      return "";
  }
  return "?";
}

// Joins the effects in the order the machine gave them, so a sequence checks order as well as
// content: "no-bar | logout" does not match "logout | no-bar". An empty list and a list of skipped
// effects both give an empty string.
std::string render(const std::vector<Effect>& fx) {
  std::string s;
  for (const Effect& e : fx) {
    const std::string one = render(e);
    if (one.empty()) continue;
    if (!s.empty()) s += " | ";
    s += one;
  }
  return s;
}

// ---- the events, short ----
Event ev(Ev k, int64_t t, uint64_t token = 0) {
  // Sets only what every event needs; the helpers below overwrite single fields and the rest keep
  // the defaults of Event. Events sent without a token, such as a cancel, a description or a lost
  // link, carry 0.
  Event e;
  e.kind = k;
  e.nowMs = t;
  e.token = token;
  return e;
}
Event Ask(int64_t t, bool demo = false) {
  Event e = ev(Ev::kConnectAsked, t);
  e.flag = demo;
  return e;
}
Event Cancel(int64_t t) {
  return ev(Ev::kCancel, t);
}
Event Auth(int64_t t, uint64_t tok) {
  return ev(Ev::kAuthenticated, t, tok);
}
// An empty reason is allowed: the notice then falls back to "Authentication failed!".
Event Refuse(int64_t t, uint64_t tok, const wchar_t* why) {
  Event e = ev(Ev::kRefused, t, tok);
  e.text = why;
  return e;
}
// Which argument shows depends on the moment. In a first login the text becomes the notice's
// second line; while reconnecting the cause becomes the bracketed part of the bar, as in "(no
// answer from the server)", and the text may stay empty.
Event Fail(int64_t t, uint64_t tok, Cause c, const wchar_t* text = L"") {
  Event e = ev(Ev::kFailed, t, tok);
  e.cause = c;
  e.text = text;
  return e;
}
// For the current attempt this gives no visible effect. For a cancelled one it must give "close",
// or the late connection would stay open.
Event Conn(int64_t t, uint64_t tok) {
  return ev(Ev::kConnected, t, tok);
}
// Carries no token, so whether it counts depends on the machine's state: during the reload pause
// "B" at 1300 ms gives nothing, and "B" at 2300 ms, after the new request, is built.
Event Desc(int64_t t, const char* xml) {
  Event e = ev(Ev::kDescription, t);
  e.xml = xml;
  return e;
}
Event Bad(int64_t t, const wchar_t* text) {
  Event e = ev(Ev::kBadDescription, t);
  e.text = text;
  return e;
}
// With reconnect set the machine goes into a timed wait with the bar; without it a notice is shown
// and the session stays down until a logout.
Event Lost(int64_t t, bool reconnect = true) {
  Event e = ev(Ev::kLinkLost, t);
  e.flag = reconnect;
  return e;
}
Event ServerDown(int64_t t, bool reconnect = true) {
  Event e = ev(Ev::kServerShutdown, t);
  e.flag = reconnect;
  return e;
}
// Levels 0, 1 and 2 give the info, warning and error notices.
Event Note(int64_t t, int level, const wchar_t* text) {
  Event e = ev(Ev::kNotice, t);
  e.level = level;
  e.text = text;
  return e;
}
Event Reload(int64_t t) {
  return ev(Ev::kReload, t);
}
Event Logout(int64_t t) {
  return ev(Ev::kLogoutAsked, t);
}
// The same event kind as a logout, with the flag set. The flag matters only once the logout is
// done: LoggedOut then starts a connect instead of showing the login window.
Event Switch(int64_t t) {
  Event e = ev(Ev::kLogoutAsked, t);
  e.flag = true;
  return e;
}
Event LoggedOut(int64_t t) {
  return ev(Ev::kLoggedOut, t);
}
// The token is the one current when the timer was started, written by hand because the rendered
// effects do not show it. A retry with token 2 due after a logout, which took token 3, must do
// nothing.
Event Due(int64_t t, Timer which, uint64_t tok) {
  Event e = ev(Ev::kTimerDue, t, tok);
  e.timer = which;
  return e;
}
Event Shut(int64_t t) {
  return ev(Ev::kShutdown, t);
}

// The expected text covers all visible effects of the event; an empty string means there must be
// none.
struct Step {
  Event event;
  const char* effects;
};

// The steps share one machine and depend on each other, while the end phase is checked once, after
// the last step.
struct Case {
  const char* name;
  std::vector<Step> steps;
  Phase end;
};

// The steps of a first login that shows description "A" (token 1).
std::vector<Step> loggedIn(std::vector<Step> more) {
  // Times are absolute, not relative to the prefix. These steps end at 200 ms, so added ones
  // should start later.
  std::vector<Step> s = {
      {Ask(0), "progress | connect 1"},
      {Auth(100, 1), "ask+version | timer description 25000"},
      {Conn(110, 1), ""},
      {Desc(200, "A"), "hide-notices | no-progress | build A"},
  };
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

// ... and then the link lost at 1000 ms (token 2), the first retry due.
std::vector<Step> reconnecting(std::vector<Step> more) {
  // Adds two steps to the four of a login, so in a failure message the first step of a
  // reconnecting case's own list is step 6, and that of a loggedIn case is step 4.
  std::vector<Step> s = loggedIn({
      {Lost(1000), "close | stale | timer retry 1000 | bar 'next try in 1 s' inert | timer tick 1000"},
      {Due(2000, Timer::kRetry, 2), "reconnect 2 | bar 'connecting...' | timer tick 1000"},
  });
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

}  // namespace

TEST(SessionMachine, Sequences) {
  // The countdown rounds up and the ticks realign to whole seconds. A failure at 29010 with a 4000
  // ms wait puts the retry at 33010; a tick at 29500 leaves 3510 ms, shown as 4 s, and the next
  // tick comes after 510 ms, when exactly 3000 are left. A description that arrives resets the
  // back-off: the link lost at 9000 waits 1000 ms again.
  const Case cases[] = {
      {"a first login", loggedIn({}), Phase::kShown},
      {"a refused login: one notice with the reason; the attempt's end adds nothing",
       {{Ask(0), "progress | connect 1"},
        {Refuse(50, 1, L"bad password"), "no-progress | notice refused 'bad password'"},
        {Fail(60, 1, Cause::kLoginRefused), ""},
        {Ask(5000), "progress | connect 2"}},
       Phase::kConnecting},
      {"a refusal without a reason",
       {{Ask(0), "progress | connect 1"},
        {Refuse(50, 1, L""), "no-progress | notice refused 'Authentication failed!'"}},
       Phase::kIdle},
      {"a failed login says why",
       {{Ask(0), "progress | connect 1"},
        {Fail(30, 1, Cause::kRefused, L"The connection was refused."),
         "no-progress | notice failed 'Connection failed/The connection was refused.'"}},
       Phase::kIdle},
      {"a second connect while one runs is ignored",
       {{Ask(0), "progress | connect 1"}, {Ask(10), ""}},
       Phase::kConnecting},
      {"cancel in the middle of a connect: its late login is closed, the next attempt is new",
       {{Ask(0), "progress | connect 1"},
        {Cancel(300), "cancel-connect | no-progress | login"},
        {Auth(310, 1), ""},
        {Conn(320, 1), "close"},
        {Ask(400), "progress | connect 3"},
        {Auth(450, 3), "ask+version | timer description 25000"}},
       Phase::kAwaiting},
      {"refused while reconnecting: no more tries, the reason over the login window",
       reconnecting({{Refuse(2100, 2, L"password changed"), "no-bar | logout"},
                     {Fail(2110, 2, Cause::kLoginRefused), ""},
                     {Due(3000, Timer::kTick, 2), ""},
                     {LoggedOut(4000), "login | notice refused 'password changed'"}}),
       Phase::kIdle},
      {"the same description after a reconnect: the values are read again",
       reconnecting({{Auth(2100, 2), "ask | timer description 25000"},
                     {Conn(2110, 2), ""},
                     {Desc(2200, "A"), "hide-notices | no-bar | values"}}),
       Phase::kShown},
      {"another description after a reconnect: built anew where the user was",
       reconnecting({{Auth(2100, 2), "ask | timer description 25000"},
                     {Desc(2200, "B"), "hide-notices | no-bar | no-progress | build B reopen"},
                     {Lost(9000), "close | stale | timer retry 1000 | bar 'next try in 1 s' inert | timer tick 1000"},
                     {Due(10000, Timer::kRetry, 3), "reconnect 3 | bar 'connecting...' | timer tick 1000"},
                     {Auth(10100, 3), "ask | timer description 25000"},
                     {Desc(10200, "B"), "hide-notices | no-bar | values"}}),
       Phase::kShown},
      {"the bar says why and counts down every second",
       reconnecting(
           {{Due(3000, Timer::kTick, 2), "bar 'connecting...' | timer tick 1000"},
            {Fail(27000, 2, Cause::kNoAnswer),
             "timer retry 2000 | bar 'next try in 2 s (no answer from the server)' inert | timer tick 1000"},
            {Due(28000, Timer::kTick, 2), "bar 'next try in 1 s (no answer from the server)' | timer tick 1000"},
            {Due(29000, Timer::kRetry, 2), "reconnect 2 | bar 'connecting...' | timer tick 1000"},
            {Fail(29010, 2, Cause::kRefused),
             "timer retry 4000 | bar 'next try in 4 s (connection refused)' inert | timer tick 1000"},
            {Due(29500, Timer::kTick, 2), "bar 'next try in 4 s (connection refused)' | timer tick 510"}}),
       Phase::kWaiting},
      {"logout during a back-off: the timers of the reconnect do nothing after",
       loggedIn({{Lost(1000), "close | stale | timer retry 1000 | bar 'next try in 1 s' inert | timer tick 1000"},
                 {Logout(1500), "no-bar | logout"},
                 {Due(2000, Timer::kRetry, 2), ""},
                 {Due(2000, Timer::kTick, 2), ""},
                 {Lost(2100), ""},
                 {LoggedOut(2500), "login"}}),
       Phase::kIdle},
      {"shutdown, then a lost link: nothing more",
       loggedIn({{Shut(1000), ""}, {Lost(1100), ""}, {Due(2000, Timer::kDescription, 1), ""}, {Ask(3000), ""}}),
       Phase::kClosed},
      {"an error notice shown, then a successful reconnect takes it away",
       {{Ask(0), "progress | connect 1"},
        {Auth(100, 1), "ask+version | timer description 25000"},
        {Due(25100, Timer::kDescription, 1), "no-progress | notice interface 'Interface data uknown error' @1"},
        {Lost(30000), "close | stale | timer retry 1000 | bar 'next try in 1 s' inert | timer tick 1000"},
        {Due(31000, Timer::kRetry, 2), "reconnect 2 | bar 'connecting...' | timer tick 1000"},
        {Auth(31100, 2), "ask | timer description 25000"},
        {Desc(31200, "A"), "hide-notices | no-bar | no-progress | build A reopen"}},
       Phase::kShown},
      {"the server's shutdown with reconnecting: the bar says so",
       loggedIn({{ServerDown(1000), "close | stale | timer retry 1000 | bar 'next try in 1 s' inert | timer tick 1000"},
                 {Lost(1010), ""}}),
       Phase::kWaiting},
      {"without reconnecting: a lost link's notice, its OK logs out",
       loggedIn({{Lost(1000, false), "close | stale | notice lost 'Connection lost/Ok to login' @2"},
                 {ServerDown(1010, false), ""},
                 {Logout(2000), "logout"},
                 {LoggedOut(2500), "login"}}),
       Phase::kIdle},
      {"without reconnecting: the server's shutdown notice, then the link lost adds nothing",
       loggedIn({{ServerDown(1000, false), "close | stale | notice shutdown 'Server shutdown' @2"},
                 {Lost(1100, false), ""}}),
       Phase::kDown},
      {"a reload: one pause, one request for each reload, the first answer built",
       loggedIn({{Reload(1000), "teardown | notice reloading 'Reloading interface' @1 | timer pause 1000"},
                 {Reload(1200), "teardown | notice reloading 'Reloading interface' @1"},
                 {Desc(1300, "B"), ""},
                 {Due(2000, Timer::kReloadPause, 1), "hide-notices reloading | ask | ask | timer description 25000"},
                 {Desc(2300, "B"), "hide-notices | no-progress | build B"}}),
       Phase::kShown},
      {"an unusable description: its notice, the session stays for its OK",
       loggedIn(
           {{Reload(1000), "teardown | notice reloading 'Reloading interface' @1 | timer pause 1000"},
            {Due(2000, Timer::kReloadPause, 1), "hide-notices reloading | ask | timer description 25000"},
            {Bad(2100, L"Interface data corrupted"), "no-progress | notice interface 'Interface data corrupted' @1"},
            {Due(27000, Timer::kDescription, 1), ""}}),
       Phase::kShown},
      {"a description while one is shown replaces it",
       loggedIn({{Desc(1000, "B"), "hide-notices | no-progress | build B"}}), Phase::kShown},
      {"the server's notices by level; an unknown level shows nothing",
       loggedIn({{Note(1000, 0, L"door bell"), "notice info 'door bell'"},
                 {Note(1000, 1, L"low"), "notice warning 'low'"},
                 {Note(1000, 2, L"alarm"), "notice error 'alarm'"},
                 {Note(1000, 3, L"never"), ""}}),
       Phase::kShown},
      {"switching homes: the logout goes straight on to the other home's login",
       loggedIn({{Switch(1000), "logout"},
                 {LoggedOut(1500), "progress | connect 3"},
                 {Auth(1600, 3), "ask+version | timer description 25000"}}),
       Phase::kAwaiting},
      {"the demo: built at once, no reload",
       {{Ask(0, true), "progress | demo"}, {Reload(100), ""}, {Logout(200), "logout"}, {LoggedOut(300), "login"}},
       Phase::kIdle},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so tokens start from 1 and no timer or phase carries over. The
    // exact waits of 1000, 2000 and 4000 ms also need a default machine to add no random spread.
    Machine m;
    int i = 0;
    for (const Step& s : c.steps) {
      // A mismatch does not stop the case, and the later steps still run on the same machine. One
      // wrong step can therefore make the following ones fail too, so start reading at the lowest
      // step number.
      EXPECT_EQ(render(m.Step(s.event)), s.effects) << c.name << ", step " << i;
      ++i;
    }
    // Comparing the names instead of the enum values makes a failure print readable phases.
    EXPECT_STREQ(PhaseName(m.phase()), PhaseName(c.end)) << c.name;
  }
}
