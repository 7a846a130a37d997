#include "app/HXIOWorker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/HXKeyring.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/SavedFiles.h"
#include "base/VLog.h"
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

// What a queued save will write, by path; `gen` tells a later save of the
// same file from the one that is being written.
template <typename T>
struct Pending {
  uint64_t gen = 0;
  T value;
};

struct State {
  std::mutex lock;  // guards queue, thread and the pending saves
  std::shared_ptr<Queue> queue;
  std::thread thread;
  uint64_t gen = 0;
  std::map<std::string, Pending<HXSettings>> settings;
  std::map<std::string, Pending<std::vector<HXLoginEntry>>> logins;
  std::string opener = "xdg-open";
};

State& state() {
  static State s;
  return s;
}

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
    l.unlock();
    next();
    next = nullptr;  // the job's copies (passwords) go before the queue looks idle
    l.lock();
    q->running = false;
    if (q->jobs.empty()) q->idle.notify_all();
  }
}

// Forgets the pending value of `path` if it is still the one of save `gen`.
template <typename T>
void settle(std::map<std::string, Pending<T>>& m, const std::string& path, uint64_t gen) {
  auto it = m.find(path);
  if (it != m.end() && it->second.gen == gen) m.erase(it);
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
  uint64_t gen;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    gen = ++s.gen;
    s.settings[path] = Pending<HXSettings>{gen, settings};
  }
  Run([path, settings, gen] {
    int why = 0;
    const bool ok = hx_write_settings(path, settings, &why);
    {
      State& s = state();
      std::lock_guard<std::mutex> g(s.lock);
      settle(s.settings, path, gen);
    }
    if (ok) return;
    vlog::Writef(vlog::Severity::Error, "shell", "Could not save %s: %s", path.c_str(), SaveErrorText(why).c_str());
    hx_notice(L"Settings", hx_save_failed_text(L"The settings", why).c_str());
  });
}

bool ReadSettings(const std::string& path, HXSettings& out) {
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.settings.find(path);
    if (it != s.settings.end()) {
      out = it->second.value;
      return true;
    }
  }
  return hx_read_settings(path, out);
}

void SaveLogins(const std::string& path, std::vector<HXLoginEntry> entries) {
  uint64_t gen;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    gen = ++s.gen;
    auto& p = s.logins[path];
    wipe(p.value);
    p = Pending<std::vector<HXLoginEntry>>{gen, entries};
  }
  Run([path, entries = std::move(entries), gen]() mutable {
    int why = 0;
    const bool ok = hx_write_logins(path, entries, nullptr, &why);
    {
      State& s = state();
      std::lock_guard<std::mutex> g(s.lock);
      auto it = s.logins.find(path);
      if (it != s.logins.end() && it->second.gen == gen) {
        wipe(it->second.value);
        s.logins.erase(it);
      }
    }
    if (!ok) {
      wipe(entries);
      hx_notice(L"Login", hx_save_failed_text(L"The saved logins", why).c_str());
      return;
    }
    // The file is safe; now the passwords, on the keyring's own thread.
    hxkeyring::Run([entries = std::move(entries)](CredentialStore& store) mutable {
      hx_sync_passwords(entries, store);
      wipe(entries);
    });
  });
}

bool ReadLogins(const std::string& path, std::vector<HXLoginEntry>& out) {
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.logins.find(path);
    if (it != s.logins.end()) {
      // An empty list deletes the file: read as a missing one.
      out = it->second.value;
      std::stable_sort(out.begin(), out.end(), hx_login_less);  // as the file will hold them
      return !out.empty();
    }
  }
  return hx_read_logins(path, out, nullptr);
}

void OpenPage(const std::string& url, std::function<void(bool opened)> done) {
  std::string opener;
  {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    opener = s.opener;
  }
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
