// HXBacklight — a screen's backlight under /sys/class/backlight (or a folder
// laid out like it: one subfolder per device holding "brightness",
// "max_brightness" and, optionally, "actual_brightness"). The first device
// whose brightness can be written is used; its brightness at Open() is the
// full one that waking returns to.
//
// Open() reads (main or display thread, once at start); Set() queues the
// write on the I/O thread, never on the display thread.
#pragma once

#include <string>

class HXBacklight {
 public:
  // False when no device there can be written (the stage is dimmed instead).
  bool Open(const std::string& classFolder);
  bool Available() const { return !device_.empty(); }
  // The brightness at `percent` of the full one (0: off; above 0, at least 1).
  void Set(int percent);
  // The value Set(percent) writes.
  int ValueFor(int percent) const;
  const std::string& Device() const { return device_; }

 private:
  std::string device_;  // the device folder, ending in "/"
  int max_ = 0, full_ = 0;
  int last_ = -1;  // the value last written
};
