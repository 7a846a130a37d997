#include "ui/HXElementFactory.h"

#include <atomic>

namespace {
// Element kinds are small numbers (1..22 today); room for later ones.
constexpr int kKinds = 64;
std::atomic<HXElementMaker> gMakers[kKinds];
}  // namespace

void hx_register_element(int kind, HXElementMaker maker) {
  if (kind < 0 || kind >= kKinds) return;
  gMakers[kind].store(maker, std::memory_order_release);
}

HXElementMaker hx_element_maker(int kind) {
  if (kind < 0 || kind >= kKinds) return nullptr;
  return gMakers[kind].load(std::memory_order_acquire);
}
