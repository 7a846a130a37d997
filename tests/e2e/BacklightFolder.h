// A backlight folder of the test's own, laid out like /sys/class/backlight
// (one device with brightness 200 of 255), and the work the idle tests hand
// to the display thread.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "e2e/E2EProgram.h"

namespace e2e {

// Makes `<work>backlight/panel0/` and returns it.
inline std::string MakeBacklightDevice(const std::string& work) {
  const std::string device = work + "backlight/panel0/";
  std::filesystem::create_directories(device);
  std::ofstream(device + "max_brightness") << "255\n";
  std::ofstream(device + "brightness") << "200\n";
  std::ofstream(device + "actual_brightness") << "200\n";
  return device;
}

// The number a backlight file holds (-1 when none can be read).
inline int ReadBacklightValue(const std::string& path) {
  std::ifstream in(path);
  int v = -1;
  in >> v;
  return v;
}

// Runs `job` on the display thread and waits until it has run.
inline bool RunOnDisplay(std::function<void()> job) {
  GLWindow::gWinMng.Post(std::move(job));
  return DisplayCaughtUp();
}

}  // namespace e2e
