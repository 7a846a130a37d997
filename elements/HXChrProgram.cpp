/*
 * Holds the week's set-points and on/off flag, merges server blocks around the user's edits and
 * packs the result into the same layout. Nothing here clears an edited mark or the dirty flag, so
 * an edit outranks every later block.
 */
#include "elements/HXChrProgram.h"

#include <cmath>
#include <cstring>

HXChrProgram::HXChrProgram() {
  points_.fill(kDefault);
  edited_.fill(false);
}

bool HXChrProgram::ApplyServer(const void* block, long size) {
  if (!block || size != kBlockSize) return false;
  const unsigned char* b = static_cast<const unsigned char*>(block);
  if (!onEdited_) on_ = b[0] != 0;
  for (int i = 0; i < kPoints; ++i) {
    float v;
    // The floats start at byte 1 and so are unaligned; memcpy reads them without a misaligned
    // access.
    std::memcpy(&v, b + 1 + 4 * i, 4);
    if (edited_[i] || !std::isfinite(v)) continue;
    points_[i] = v;
  }
  return true;
}

void HXChrProgram::Edit(int day, int hour, float celsius) {
  if (!valid(day, hour) || !std::isfinite(celsius)) return;
  // Day 2, hour 7 is point 2 * 24 + 7 = 55.
  const int i = day * kHours + hour;
  points_[i] = celsius;
  edited_[i] = true;
  dirty_ = true;
}

void HXChrProgram::SetOn(bool on) {
  on_ = on;
  onEdited_ = true;
  dirty_ = true;
}

float HXChrProgram::At(int day, int hour) const {
  return valid(day, hour) ? points_[day * kHours + hour] : kDefault;
}

bool HXChrProgram::Edited(int day, int hour) const {
  return valid(day, hour) && edited_[day * kHours + hour];
}

std::vector<unsigned char> HXChrProgram::Block() const {
  std::vector<unsigned char> out(kBlockSize);
  out[0] = on_ ? 1 : 0;
  std::memcpy(out.data() + 1, points_.data(), 4 * kPoints);  // little-endian machines only, like the wire
  return out;
}
