/*
 * Keeps one atomic function pointer and calls it with the settings; while null, nothing happens.
 */
#include "app/HXScreenApply.h"

#include <atomic>

#include "model/SettingsFile.h"

namespace {
std::atomic<HXScreenApplyFn> gApply{nullptr};
}  // namespace

void hx_set_screen_apply(HXScreenApplyFn fn) {
  gApply = fn;
}

void hx_screen_apply_settings(const HXSettings& settings) {
  if (HXScreenApplyFn fn = gApply.load()) fn(settings);
}
