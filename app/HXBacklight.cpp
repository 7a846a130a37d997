/*
 * Finds the first usable backlight device in a class folder and sets its brightness as a share of
 * the level found at the start. Open() has to succeed first; until then Set() does nothing.
 */
#include "app/HXBacklight.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "app/HXIOWorker.h"
#include "base/VLog.h"

namespace {

bool readInt(const std::string& path, int* out) {
  std::ifstream in(path);
  long v = -1;
  // Starting from -1 and limiting the range keeps the cast to int exact.
  if (!(in >> v) || v < 0 || v > 1000000000) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

bool HXBacklight::Open(const std::string& classFolder) {
  device_.clear();
  std::string base = classFolder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::vector<std::string> names;
  if (DIR* d = opendir(base.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  // readdir gives no fixed order; sorting makes the same device win at each start.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string dev = base + n + "/";
    int max = 0, now = 0;
    if (!readInt(dev + "max_brightness", &max) || max <= 0) continue;
    if (access((dev + "brightness").c_str(), W_OK) != 0) continue;
    // Falls back to "brightness" where "actual_brightness" is missing or unreadable.
    if (!readInt(dev + "actual_brightness", &now) && !readInt(dev + "brightness", &now)) continue;
    device_ = dev;
    max_ = max;
    // A panel that starts dark (0) would never light again: full then.
    full_ = now > 0 ? std::min(now, max) : max;
    last_ = now;
    return true;
  }
  return false;
}

int HXBacklight::ValueFor(int percent) const {
  if (percent >= 100) return full_;
  if (percent <= 0) return 0;
  // With full_ 200, 30 percent gives 60; with full_ 5, 10 percent rounds down to 0 and is raised
  // to 1, as 0 means off.
  return std::max(1, static_cast<int>(static_cast<long long>(full_) * percent / 100));
}

void HXBacklight::Set(int percent) {
  if (device_.empty()) return;
  const int v = ValueFor(percent);
  if (v == last_) return;
  last_ = v;
  const std::string path = device_ + "brightness";
  // Path and value are captured by copy, so the job does not depend on this object still existing.
  hxio::Run([path, v] {
    std::FILE* f = std::fopen(path.c_str(), "w");
    bool ok = f && std::fprintf(f, "%d\n", v) > 0;
    // The text is buffered, so a refused write may show only when fclose flushes it.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) vlog::Write(vlog::Severity::Warning, "shell", "cannot set the backlight in " + path);
  });
}
