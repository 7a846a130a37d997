#include "app/HXIdleRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <set>
#include <vector>

#include "app/HXBacklight.h"
#include "app/HXIdleVeil.h"
#include "app/HXKeys.h"
#include "base/VRedraw.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// The clock moves by up to this many stage pixels each way, a step a minute.
constexpr int kDrift = 12;

struct Idle {
  std::atomic<bool> running{false};
  std::atomic<bool> activityPosted{false};  // one wake on its way at a time
  HXIdleTimes times;
  HXBacklight backlight;
  Clock::time_point last = Clock::now();
  std::atomic<HXIdleStep> step{HXIdleStep::kAwake};  // read by any thread
  GLEventMng* events = nullptr;
  GLWinMng::TimerId timer = 0, clockTimer = 0, homeTimer = 0;
  void (*home)() = nullptr;
  bool homeDone = false;  // gone home since the last activity
  HXIdleVeil* veil = nullptr;
  uint64_t veilId = 0;
  int minutes = 0;                    // clock moves so far
  std::set<unsigned long> swallowed;  // keys whose press woke the panel
  void (*screenPower)(bool off) = nullptr;
  bool screenOff = false;  // the monitor turned off through screenPower
};

Idle& idle() {
  static Idle i;
  return i;
}

// The watched parameters, read on the session's receive thread.
std::mutex gWatchLock;
std::vector<int>& watched() {
  static std::vector<int> sids;
  return sids;
}

bool nightNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return hx_idle_is_night(idle().times, local.tm_hour * 60 + local.tm_min);
}

bool veilAlive() {
  Idle& i = idle();
  return i.veil && GLWindow::WinExist(i.veil) && i.veil->Id() == i.veilId;
}

void dropVeil() {
  Idle& i = idle();
  if (veilAlive()) i.veil->Destroy();
  i.veil = nullptr;
  i.veilId = 0;
}

void schedule();
void wake();

int64_t idleMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - idle().last).count();
}

void onVeilWake(void*) {
  wake();
}

void onVeilGone(GLWindow* w, void*) {
  Idle& i = idle();
  if (w == i.veil) {
    i.veil = nullptr;
    i.veilId = 0;
  }
}

HXIdleVeil* ensureVeil() {
  Idle& i = idle();
  vMutexLocker lock(GLWindow::gWinMng.Mutex());
  if (!veilAlive()) {
    const GLEnv* env = GLEnv::GetMainEnv();
    const int w = env ? static_cast<int>(env->GetContextSize().width) : 0;
    const int h = env ? static_cast<int>(env->GetContextSize().height) : 0;
    if (w <= 0 || h <= 0) return nullptr;
    i.veil = new HXIdleVeil(w, h);
    i.veilId = i.veil->Id();
    i.veil->SetWakeEvent(&onVeilWake, nullptr);
    i.veil->SetDestroyEvent(&onVeilGone, nullptr);
  }
  GLWindow::gWinMng.BringToFront(i.veil);
  return i.veil;
}

void updateClock() {
  Idle& i = idle();
  if (!veilAlive() || i.step != HXIdleStep::kSaver) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  wchar_t time[16], date[64];
  std::wcsftime(time, 16, L"%H:%M", &local);
  std::wcsftime(date, 64, L"%A %-d %B %Y", &local);
  // A slow walk around the centre, a few pixels a minute.
  const int n = i.minutes++;
  const int dx = (n % (2 * kDrift)) - kDrift, dy = ((n / 3) % (2 * kDrift)) - kDrift;
  i.veil->SetClock(time, date, dx, dy);
  // Again at the start of the next minute of the wall clock.
  const int ms = (60 - local.tm_sec) * 1000;
  i.clockTimer = GLWindow::gWinMng.After(static_cast<uint32_t>(ms), [] {
    idle().clockTimer = 0;
    updateClock();
  });
}

void apply(HXIdleStep step) {
  Idle& i = idle();
  const bool night = nightNow();
  const bool changed = step != i.step.load();
  i.step = step;
  if (i.clockTimer && changed) {
    GLWindow::gWinMng.CancelTimer(i.clockTimer);
    i.clockTimer = 0;
  }
  const int percent = hx_idle_brightness(i.times, step, night);
  const bool off = step == HXIdleStep::kOff;
  if (off != i.screenOff && i.screenPower) i.screenPower(off);
  i.screenOff = off;
  if (step == HXIdleStep::kAwake) {
    dropVeil();
    i.backlight.Set(100);
    VRedraw::Mark();
    return;
  }
  HXIdleVeil* veil = ensureVeil();
  if (step == HXIdleStep::kDim) {
    // A backlight lowered dims the screen itself; without one the stage is
    // drawn darker under a veil.
    if (i.backlight.Available()) {
      i.backlight.Set(percent);
      if (veil) veil->SetLook(HXIdleVeil::Look::kDim, 0);
    } else if (veil) {
      veil->SetLook(HXIdleVeil::Look::kDim, 255 - percent * 255 / 100);
    }
  } else if (step == HXIdleStep::kSaver) {
    i.backlight.Set(hx_idle_brightness(i.times, HXIdleStep::kDim, night));
    if (veil) veil->SetLook(HXIdleVeil::Look::kClock, 255);
    if (changed) updateClock();
  } else {
    i.backlight.Set(0);
    if (veil) veil->SetLook(HXIdleVeil::Look::kBlack, 255);
  }
}

// Back to the main menu once, after the home time without activity.
void scheduleHome(int64_t ms) {
  Idle& i = idle();
  if (i.homeTimer) GLWindow::gWinMng.CancelTimer(i.homeTimer);
  i.homeTimer = 0;
  if (!i.running || i.times.homeAfter <= 0 || i.homeDone) return;
  const int64_t left = int64_t(i.times.homeAfter) * 1000 - ms;
  if (left <= 0) {
    i.homeDone = true;
    if (i.home) i.home();
    return;
  }
  i.homeTimer = GLWindow::gWinMng.After(static_cast<uint32_t>(left), [] {
    idle().homeTimer = 0;
    scheduleHome(idleMs());
  });
}

void schedule() {
  Idle& i = idle();
  if (i.timer) GLWindow::gWinMng.CancelTimer(i.timer);
  i.timer = 0;
  if (!i.running) return;
  const bool night = nightNow();
  const int64_t ms = idleMs();
  apply(hx_idle_step(i.times, ms, night));
  int64_t next = hx_idle_next_change(i.times, ms, night);
  // Night begins or ends on the wall clock: looked at again every minute
  // while a night span is set.
  if (i.times.nightFrom != i.times.nightTo && (next < 0 || next > 60000)) next = 60000;
  if (next < 0) return;
  i.timer = GLWindow::gWinMng.After(static_cast<uint32_t>(next), [] {
    idle().timer = 0;
    schedule();
  });
}

void wake() {
  Idle& i = idle();
  i.last = Clock::now();
  if (!i.running) return;
  i.homeDone = false;
  schedule();
  scheduleHome(0);
}

// Input while awake starts the times again; input while a step shows wakes
// the panel and goes no further (a press lands on the veil).
void onPress(vKEY_MOUSE::vMBUTTON, const BiInt&, long, void*) {
  if (idle().step == HXIdleStep::kAwake) wake();
}

void onTouch(long, const BiInt&, long, void*) {
  if (idle().step == HXIdleStep::kAwake) wake();
}

bool onKey(unsigned long code, const char*, const wchar_t*, long, void*) {
  Idle& i = idle();
  if (!i.running) return false;
  const bool asleep = i.step != HXIdleStep::kAwake;
  wake();
  if (asleep) i.swallowed.insert(code);  // its release goes nowhere either
  return asleep;
}

bool onKeyUp(unsigned long code, const char*, const wchar_t*, long, void*) {
  return idle().swallowed.erase(code) > 0;
}

}  // namespace

void hx_idle_start(const HXIdleTimes& times, const std::string& backlightFolder, GLEventMng* events) {
  Idle& i = idle();
  i.times = times;
  i.running = true;
  i.step = HXIdleStep::kAwake;
  i.last = Clock::now();
  i.backlight.Open(backlightFolder.empty() ? "/sys/class/backlight" : backlightFolder);
  i.events = events;
  if (events) {
    events->SetMouseDownEvent(&onPress, nullptr);
    events->SetTouchDownEvent(&onTouch, nullptr);
  }
  hxkeys::SetIdleHooks(&onKey, &onKeyUp, nullptr);
  i.homeDone = false;
  schedule();
  scheduleHome(0);
}

void hx_idle_stop() {
  // The program's end calls this from the main thread while the display loop
  // still runs the idle timers (and perhaps the start it was posted): they
  // run under the window lock, so the stop takes it too.
  GLWindow::LockWinMng();
  struct Unlock {
    ~Unlock() { GLWindow::UnlockWinMng(); }
  } unlock;
  Idle& i = idle();
  if (!i.running) return;
  i.running = false;
  if (i.timer) GLWindow::gWinMng.CancelTimer(i.timer);
  if (i.clockTimer) GLWindow::gWinMng.CancelTimer(i.clockTimer);
  if (i.homeTimer) GLWindow::gWinMng.CancelTimer(i.homeTimer);
  i.timer = i.clockTimer = i.homeTimer = 0;
  hxkeys::SetIdleHooks(nullptr, nullptr, nullptr);
  if (i.events) {
    i.events->SetMouseDownEvent(nullptr, nullptr);
    i.events->SetTouchDownEvent(nullptr, nullptr);
    i.events = nullptr;
  }
  if (i.step != HXIdleStep::kAwake) i.backlight.Set(100);
  if (i.screenOff && i.screenPower) i.screenPower(false);
  i.screenOff = false;
  i.step = HXIdleStep::kAwake;
  dropVeil();
}

void hx_idle_activity() {
  Idle& i = idle();
  // A flood of notices costs one job: nothing is posted while one is pending.
  if (!i.running || i.activityPosted.exchange(true)) return;
  GLWindow::gWinMng.Post([] {
    idle().activityPosted = false;
    wake();
  });
}

void hx_idle_set_screen_power(void (*setOff)(bool off)) {
  idle().screenPower = setOff;
}

HXIdleStep hx_idle_current() {
  return idle().step;
}

void hx_idle_set_times(const HXIdleTimes& times) {
  Idle& i = idle();
  i.times = times;
  wake();
}

HXIdleTimes hx_idle_times_now() {
  return idle().times;
}

void hx_idle_set_home_action(void (*home)()) {
  idle().home = home;
}

void hx_idle_watch(std::vector<int> sids) {
  std::lock_guard<std::mutex> lock(gWatchLock);
  watched() = std::move(sids);
}

void hx_idle_parameter_changed(int sid) {
  {
    std::lock_guard<std::mutex> lock(gWatchLock);
    const std::vector<int>& w = watched();
    if (std::find(w.begin(), w.end(), sid) == w.end()) return;
  }
  hx_idle_activity();
}
