// The binding both on/off information elements share: the server parameter's
// zero/non-zero state, kept up to date from the receive thread as an atomic
// the display thread reads while drawing, and the two colours of the
// parameter block ("color0" for zero, "color1" otherwise).
#pragma once

#include <atomic>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "gl/GLTypes.h"

class HXOnOffState {
 public:
  // Binds to entry 0 of the element's data (unbound without one) and reads
  // the colours; a block too short for a colour leaves it white.
  explicit HXOnOffState(const HXELEMENTDATA* element);
  ~HXOnOffState();
  HXOnOffState(const HXOnOffState&) = delete;
  HXOnOffState& operator=(const HXOnOffState&) = delete;

  bool Bound() const { return data_ != nullptr; }
  bool On() const { return on_.load(std::memory_order_relaxed); }
  const VRGBA& Color(bool on) const { return on ? color1_ : color0_; }

 private:
  void readServerValue();
  static void onServerChange(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

  HXData* data_ = nullptr;
  std::atomic<bool> on_{false};
  VRGBA color0_, color1_;  // written before the handler is installed
};
