// HXDesktopNoticeGate — how often notices may reach the desktop. The first
// goes out at once; any that follow within the interval are held and counted,
// and when the interval has passed one notification sums them up ("12 new
// notices"; a single held notice goes out as itself). A flood therefore makes
// one notification every interval at most. Pure: the caller passes the time
// and carries the decisions out (HXDesktopNotice, on the display loop's timer).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace hxdesktop {

class NoticeGate {
 public:
  using Clock = std::chrono::steady_clock;
  struct Item {
    int severity = 0;
    std::wstring title, text;
  };
  // What to do now: send `item` (kSend), or nothing yet (kHold; `flushIn`
  // says when Flush is due, when the caller has to arm a timer for it).
  struct Decision {
    bool send = false;
    Item item;
    bool armTimer = false;
    Clock::duration flushIn{};
  };

  explicit NoticeGate(Clock::duration interval) : interval_(interval) {}
  Decision Offer(Item item, Clock::time_point now);
  // The interval after the last notification has passed: what sums up the
  // held ones (send false when none was held).
  Decision Flush(Clock::time_point now);
  uint64_t Held() const { return held_; }

 private:
  Clock::duration interval_;
  bool sentOnce_ = false;
  Clock::time_point lastSent_{};
  uint64_t held_ = 0;
  Item last_;      // the newest held notice
  int worst_ = 0;  // the highest severity held
  bool timerArmed_ = false;
};

}  // namespace hxdesktop
