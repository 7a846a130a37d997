// The weekly heating program of a chrono-thermostat: an on/off flag and 168
// set-points in degrees Celsius (day-major, Monday first, hours 0 to 23), sent
// to the server as one 673-byte block: the flag byte, then 168 little-endian
// 32-bit floats. No GL and no lock here: the element guards it.
//
// Edits are kept apart from server values: a server block never overwrites a
// set-point (or the flag) the user changed and has not sent yet. A non-finite
// set-point from the server leaves that hour as it was.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class HXChrProgram {
 public:
  static constexpr int kDays = 7;
  static constexpr int kHours = 24;
  static constexpr int kPoints = kDays * kHours;
  static constexpr long kBlockSize = 1 + 4 * kPoints;  // 673
  static constexpr float kDefault = 20.0f;

  HXChrProgram();

  // False (nothing changed) unless the block is exactly kBlockSize bytes.
  bool ApplyServer(const void* block, long size);
  void Edit(int day, int hour, float celsius);
  void SetOn(bool on);

  float At(int day, int hour) const;
  bool On() const { return on_; }
  bool Dirty() const { return dirty_; }
  bool Edited(int day, int hour) const;
  std::vector<unsigned char> Block() const;

 private:
  static bool valid(int day, int hour) { return day >= 0 && day < kDays && hour >= 0 && hour < kHours; }
  std::array<float, kPoints> points_;
  std::array<bool, kPoints> edited_;
  bool on_ = false;
  bool onEdited_ = false;
  bool dirty_ = false;
};
