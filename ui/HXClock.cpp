/*
 * Reads time through one replaceable atomic function pointer.
 */
#include "ui/HXClock.h"

#include <atomic>

#include "base/VTime.h"

namespace hxclock {
namespace {
std::atomic<Source> gSource{nullptr};
}

uint32_t Now() {
  // One load serves both test and call, so a concurrent reset cannot cause a null call.
  const Source s = gSource.load(std::memory_order_acquire);
  return s ? s() : VTime::Time();
}

void SetSource(Source source) {
  gSource.store(source, std::memory_order_release);
}

}  // namespace hxclock
