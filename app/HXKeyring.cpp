#include "app/HXKeyring.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/HXShell.h"
#include "platform/CredentialStore.h"

namespace hxkeyring {
namespace {

// Everything the thread touches lives here and is shared with it, so a thread
// that is left behind at shutdown never reaches freed memory.
struct Queue {
  std::mutex lock;
  std::condition_variable wake, idle;
  std::deque<std::pair<std::shared_ptr<CredentialStore>, Job>> jobs;
  bool running = false;  // a job is being run
  bool stop = false;
};

std::mutex gLock;  // guards gQueue and gThread
std::shared_ptr<Queue> gQueue;
std::thread gThread;

void loop(std::shared_ptr<Queue> q) {
  std::unique_lock<std::mutex> l(q->lock);
  for (;;) {
    q->wake.wait(l, [&] { return q->stop || !q->jobs.empty(); });
    if (q->jobs.empty()) return;  // stopped and nothing left
    auto next = std::move(q->jobs.front());
    q->jobs.pop_front();
    q->running = true;
    l.unlock();
    if (next.first) next.second(*next.first);
    next = {};  // the job's copies (passwords) go before the queue looks idle
    l.lock();
    q->running = false;
    if (q->jobs.empty()) q->idle.notify_all();
  }
}

std::shared_ptr<Queue> current() {
  std::lock_guard<std::mutex> g(gLock);
  if (!gQueue) {
    gQueue = std::make_shared<Queue>();
    gThread = std::thread(loop, gQueue);
  }
  return gQueue;
}

bool waitIdle(Queue& q, int maxMs) {
  std::unique_lock<std::mutex> l(q.lock);
  return q.idle.wait_for(l, std::chrono::milliseconds(maxMs), [&] { return q.jobs.empty() && !q.running; });
}

}  // namespace

bool Abandon(int maxMs);

namespace {
// The thread never outlives the program's static objects unjoined.
struct EndAtExit {
  ~EndAtExit() { Abandon(1000); }
} gEndAtExit;
}  // namespace

void Run(Job job) {
  std::shared_ptr<CredentialStore> store = hxshell::SharedCredentials();
  std::shared_ptr<Queue> q = current();
  {
    std::lock_guard<std::mutex> l(q->lock);
    q->jobs.emplace_back(std::move(store), std::move(job));
  }
  q->wake.notify_one();
}

bool Drain(int maxMs) {
  std::shared_ptr<Queue> q;
  {
    std::lock_guard<std::mutex> g(gLock);
    q = gQueue;
  }
  return !q || waitIdle(*q, maxMs);
}

bool Abandon(int maxMs) {
  std::shared_ptr<Queue> q;
  std::thread t;
  {
    std::lock_guard<std::mutex> g(gLock);
    q = std::move(gQueue);
    t = std::move(gThread);
  }
  if (!q) return true;
  const bool done = waitIdle(*q, maxMs);
  {
    std::lock_guard<std::mutex> l(q->lock);
    q->stop = true;
    q->jobs.clear();  // not started: dropped
  }
  q->wake.notify_all();
  if (done)
    t.join();
  else
    t.detach();
  return done;
}

}  // namespace hxkeyring
