// Bounded waits on what a test means, instead of fixed sleeps.
//
//   Eventually(pred)      polls until pred() holds (false after the limit);
//   BlockedInWait(tid)    true while thread `tid` of this process sleeps in
//                         the kernel on a futex: inside a mutex, condition,
//                         join or event wait, read from /proc (Linux);
//   EventuallyBlocked()   waits for that, so a test can prove that a wait
//                         which must block really did block before it acts;
//   BlockedReading(tid)   the same for a thread waiting for input (poll, read).
#pragma once

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>

namespace testwait {

using namespace std::chrono_literals;

// Polls `done` until it holds or `limit` has passed; answers done() at the end.
// `every` is the poll interval, not a guess at how long anything takes: a
// predicate that does work of its own (draws a frame, as a display loop
// would) may ask for a longer one so the poll does not become a busy loop.
template <class Pred>
bool Eventually(Pred done, std::chrono::milliseconds limit = 10s, std::chrono::milliseconds every = 1ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(every);
  }
  return true;
}

// The kernel's id of the calling thread (what /proc/self/task lists).
inline pid_t ThisThreadId() {
  return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The ids of this process's threads now.
inline std::set<pid_t> ThreadIds() {
  std::set<pid_t> ids;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::atoi(e->d_name)));
    closedir(d);
  }
  return ids;
}

// The kernel's id of a running pthread: the thread gets a unique name and is
// found by it in /proc (0 when it is not found, e.g. it has ended).
inline pid_t ThreadIdOf(pthread_t handle) {
  static int serial = 0;
  const std::string name = "probe-" + std::to_string(++serial);
  if (pthread_setname_np(handle, name.c_str()) != 0) return 0;
  for (pid_t id : ThreadIds()) {
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string got;
    if (std::getline(comm, got) && got == name) return id;
  }
  return 0;
}

// True while the thread sleeps (state S) inside one of the system calls.
inline bool BlockedInSyscall(pid_t tid, std::initializer_list<long> calls) {
  const std::string dir = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat(dir + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');  // the name may hold spaces or ')'
  if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'S') return false;
  std::ifstream sys(dir + "/syscall");
  long number = -1;
  if (!(sys >> number)) return false;
  for (long c : calls)
    if (c == number) return true;
  return false;
}

// Asleep in a futex: every pthread mutex, condition variable and join blocks
// there.
inline bool BlockedInWait(pid_t tid) {
  return BlockedInSyscall(tid, {SYS_futex});
}

// Asleep waiting for a socket or file to become readable.
inline bool BlockedReading(pid_t tid) {
  return BlockedInSyscall(tid, {SYS_poll, SYS_ppoll, SYS_select, SYS_pselect6, SYS_read, SYS_recvfrom});
}

inline bool EventuallyBlocked(pid_t tid, std::chrono::milliseconds limit = 10s) {
  return Eventually([tid] { return BlockedInWait(tid); }, limit);
}

}  // namespace testwait
