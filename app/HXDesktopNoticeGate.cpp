/*
 * Decides from the time of the last send, the count of held notices and one armed timer; there is
 * no lock here, so the caller must serialise Offer, Flush and Held.
 */
#include "app/HXDesktopNoticeGate.h"

#include <algorithm>

#include "base/VTranslate.h"

namespace hxdesktop {

NoticeGate::Decision NoticeGate::Offer(Item item, Clock::time_point now) {
  Decision d;
  if (held_ == 0 && (!sentOnce_ || now - lastSent_ >= interval_)) {
    sentOnce_ = true;
    lastSent_ = now;
    d.send = true;
    d.item = std::move(item);
    return d;
  }
  worst_ = held_ == 0 ? item.severity : std::max(worst_, item.severity);
  ++held_;
  last_ = std::move(item);
  if (!timerArmed_) {
    timerArmed_ = true;
    d.armTimer = true;
    // With a 5 s interval, a send at 0 s and a notice at 2 s arm a timer of 3 s.
    const Clock::duration left = lastSent_ + interval_ - now;
    d.flushIn = left > Clock::duration::zero() ? left : Clock::duration::zero();
  }
  return d;
}

NoticeGate::Decision NoticeGate::Flush(Clock::time_point now) {
  Decision d;
  // Cleared even when nothing is held; otherwise no later Offer would arm a timer.
  timerArmed_ = false;
  if (held_ == 0) return d;
  d.send = true;
  if (held_ == 1) {
    d.item = std::move(last_);
  } else {
    d.item.severity = worst_;
    d.item.title = L"oxa remote";
    d.item.text = trwf("%d new notices", static_cast<int>(held_));
  }
  held_ = 0;
  sentOnce_ = true;
  lastSent_ = now;
  return d;
}

}  // namespace hxdesktop
