/*
 * Prints a time stamp for each distinct step name, the first time it is reached.
 */
#include "app/StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

void hx_trace_startup(const char* step) {
  static const bool on = [] {
    const char* v = std::getenv("OXA_STARTUP_TRACE");
    return v && v[0] == '1';
  }();
  if (!on) return;
  static std::mutex m;
  static std::set<std::string> seen;
  // The clock is read before the lock is taken, so waiting for another thread's output does not
  // inflate this step's time.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::lock_guard<std::mutex> lock(m);
  if (!seen.insert(step).second) return;
  std::fprintf(stderr, "oxa-remote: trace %s %lld\n", step,
               static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
  std::fflush(stderr);
}
