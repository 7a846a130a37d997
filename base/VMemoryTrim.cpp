/*
 * One atomic flag folds repeated reports into a single heap trim.
 */
#include "base/VMemoryTrim.h"

#include <malloc.h>

#include <atomic>

namespace vmemory {
namespace {
std::atomic<bool> gChurned{false};
}  // namespace

void Churned() {
  gChurned.store(true, std::memory_order_relaxed);
}

bool TrimIfChurned() {
  // Cleared before trimming, so a report made meanwhile survives for the next call.
  if (!gChurned.exchange(false, std::memory_order_relaxed)) return false;
  malloc_trim(0);
  return true;
}

}  // namespace vmemory
