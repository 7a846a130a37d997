// The clock that drives the animations of windows, lists and menus: the
// monotonic clock in milliseconds (VTime::Time()), unless a test has put its own source in
// place so that every position of a transition or a sweep is an exact number.
#pragma once

#include <cstdint>

namespace hxclock {

typedef uint32_t (*Source)();

uint32_t Now();
// Test-only: replaces the monotonic clock; null restores it.
void SetSource(Source source);

}  // namespace hxclock
