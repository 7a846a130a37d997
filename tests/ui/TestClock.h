// A controllable clock for the animations of the window layer: installed, it
// stands still until the test advances it.
#pragma once

#include <atomic>
#include <cstdint>

#include "ui/HXClock.h"

namespace testclock {

class Clock {
 public:
  void Install() {
    now() = 100000;
    hxclock::SetSource(read);
  }
  void Uninstall() { hxclock::SetSource(nullptr); }
  void Advance(int ms) { now() += static_cast<uint32_t>(ms); }

 private:
  static std::atomic<uint32_t>& now() {
    static std::atomic<uint32_t> t{100000};
    return t;
  }
  static uint32_t read() { return now().load(); }
};

}  // namespace testclock
