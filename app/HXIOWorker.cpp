/*
 * Runs jobs one at a time, in the order they were queued, on a thread that the first Run starts. A
 * save is registered on the caller's thread, written in a job and then settled; passwords go on to
 * the keyring only once the logins file is written. Stop takes the queue out of the shared state,
 * lets it run dry and joins the thread, so a later Run starts a new queue. The state's lock covers
 * which queue is current, and each queue's own lock covers its jobs.
 */
#include "app/HXIOWorker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/HXKeyring.h"
#include "app/HXNotices.h"
#include "app/HXShell.h"
#include "app/SavedFiles.h"
#include "base/VLog.h"
#include "base/VTranslate.h"
#include "platform/PlatformBrowser.h"

namespace hxio {
namespace {

struct Queue {
  std::mutex lock;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  bool running = false;  // a job is being run
  bool stop = false;
};

struct State {
  std::mutex lock;  // guards queue, thread and opener
  std::shared_ptr<Queue> queue;
  std::thread thread;
  std::string opener = "xdg-open";
};

State& state() {
  static State s;
  return s;
}

// Overwrites the characters but keeps the length, so a wiped password is not an empty one.
void wipe(std::vector<HXLoginEntry>& entries) {
  for (HXLoginEntry& e : entries) std::fill(e.psw.begin(), e.psw.end(), L'\0');
}

void loop(std::shared_ptr<Queue> q) {
  std::unique_lock<std::mutex> l(q->lock);
  for (;;) {
    q->wake.wait(l, [&] { return q->stop || !q->jobs.empty(); });
    if (q->jobs.empty()) return;  // stopped and nothing left
    Job next = std::move(q->jobs.front());
    q->jobs.pop_front();
    q->running = true;
    // Unlocked while the job runs, so that other threads, and the job itself, can queue more.
    l.unlock();
    next();
    next = nullptr;  // the job's copies (passwords) go before the queue looks idle
    l.lock();
    q->running = false;
    if (q->jobs.empty()) q->idle.notify_all();
  }
}

// At exit the queue is drained and the thread joined.
struct EndAtExit {
  EndAtExit() { state(); }  // made first, so it is still there when this ends
  ~EndAtExit() { Stop(); }
} gEndAtExit;

}  // namespace

void Run(Job job) {
  std::shared_ptr<Queue> q;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.queue) {
      s.queue = std::make_shared<Queue>();
      s.thread = std::thread(loop, s.queue);
    }
    q = s.queue;
  }
  {
    std::lock_guard<std::mutex> l(q->lock);
    q->jobs.push_back(std::move(job));
  }
  q->wake.notify_one();
}

// False when maxMs passes first; the jobs go on regardless. Called from a job it can only time
// out, since that job counts as running.
bool Drain(int maxMs) {
  std::shared_ptr<Queue> q;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    q = s.queue;
  }
  if (!q) return true;
  std::unique_lock<std::mutex> l(q->lock);
  return q->idle.wait_for(l, std::chrono::milliseconds(maxMs), [&] { return q->jobs.empty() && !q->running; });
}

// Must not be called from a job, as the thread would then join itself. A second call finds no
// queue and returns.
void Stop() {
  std::shared_ptr<Queue> q;
  std::thread t;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    q = std::move(s.queue);
    t = std::move(s.thread);
  }
  if (!q) return;
  {
    std::lock_guard<std::mutex> l(q->lock);
    q->stop = true;  // the loop still runs every job queued before it ends
  }
  q->wake.notify_all();
  t.join();
}

void SaveSettings(const std::string& path, const HXSettings& settings) {
  const uint64_t save = PendSettings(path, settings);
  Run([path, settings, save] {
    int why = 0;
    const bool ok = hx_write_settings(path, settings, &why);
    // Settled after a failed write too, so the save does not stay pending; the number ties it to
    // its own PendSettings call.
    SettleSettings(path, save);
    if (ok) return;
    vlog::Writef(vlog::Severity::Error, "shell", "Could not save %s: %s", path.c_str(), SaveErrorText(why).c_str());
    hx_notice(trw("Settings").c_str(),
              trwf("The settings could not be saved: %s.", hx_save_error_reason(why).c_str()).c_str());
  });
}

void SaveLogins(const std::string& path, std::vector<HXLoginEntry> entries) {
  // Needs the entries before the job's capture moves them away.
  const uint64_t save = PendLogins(path, entries);
  Run([path, entries = std::move(entries), save]() mutable {
    int why = 0;
    const bool ok = hx_write_logins(path, entries, nullptr, &why);
    SettleLogins(path, save);
    if (!ok) {
      // After a failed write the keyring is left untouched, and this copy of the passwords ends
      // here.
      wipe(entries);
      hx_notice(trw("Login").c_str(),
                trwf("The saved logins could not be saved: %s.", hx_save_error_reason(why).c_str()).c_str());
      return;
    }
    // The file is safe; now the passwords, on the keyring's own thread.
    hxkeyring::Run([entries = std::move(entries)](CredentialStore& store) mutable {
      hx_sync_passwords(entries, store);
      wipe(entries);
    });
  });
}

void OpenPage(const std::string& url, std::function<void(bool opened)> done) {
  std::string opener;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    opener = s.opener;
  }
  // The opener is copied at the call, so a later SetPageOpener does not change pages already
  // queued. A given callback runs on the display thread, whether or not the page opened.
  Run([url, opener, done = std::move(done)] {
    const bool opened = PlatformOpenUrl(url, opener.c_str());
    if (done) hxshell::OnDisplay([done, opened] { done(opened); });
  });
}

void OpenFile(const std::string& path, std::function<void(bool opened)> done) {
  std::string opener;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    opener = s.opener;
  }
  Run([path, opener, done = std::move(done)] {
    const bool opened = PlatformOpenFile(path, opener.c_str());
    if (done) hxshell::OnDisplay([done, opened] { done(opened); });
  });
}

void SetPageOpener(const std::string& program) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.opener = program;
}

}  // namespace hxio
