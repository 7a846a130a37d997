/*
 * Keeps, by path, the value each queued settings or login save will write, so that a read made
 * before then answers with it and otherwise goes to the file. Both maps share one lock and one
 * counter. Pend* stores a value under a new number, and Settle* removes the entry only while it
 * still carries that number, so settling an older save leaves a newer one readable.
 */
#include "app/HXPendingSaves.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace hxio {
namespace {

// `save` tells a later save of the same file from the one being written.
template <typename T>
struct Pending {
  uint64_t save = 0;
  T value;
};

struct Saves {
  std::mutex lock;  // guards all below
  uint64_t last = 0;
  std::map<std::string, Pending<HXSettings>> settings;
  std::map<std::string, Pending<std::vector<HXLoginEntry>>> logins;
};

Saves& saves() {
  static Saves s;
  return s;
}

void wipe(std::vector<HXLoginEntry>& entries) {
  for (HXLoginEntry& e : entries) std::fill(e.psw.begin(), e.psw.end(), L'\0');
}

}  // namespace

uint64_t PendSettings(const std::string& path, const HXSettings& value) {
  Saves& s = saves();
  std::lock_guard<std::mutex> g(s.lock);
  // Replaces whatever waited for this path: after saves 7 and 8 of one file only 8 is held, and
  // settling 7 then changes nothing.
  s.settings[path] = Pending<HXSettings>{++s.last, value};
  return s.last;
}

void SettleSettings(const std::string& path, uint64_t save) {
  Saves& s = saves();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.settings.find(path);
  if (it != s.settings.end() && it->second.save == save) s.settings.erase(it);
}

uint64_t PendLogins(const std::string& path, const std::vector<HXLoginEntry>& value) {
  Saves& s = saves();
  std::lock_guard<std::mutex> g(s.lock);
  auto& p = s.logins[path];
  // The replaced passwords are overwritten before the assignment lets go of their storage; for a
  // new path the list is empty and nothing happens.
  wipe(p.value);
  p = Pending<std::vector<HXLoginEntry>>{++s.last, value};
  return s.last;
}

void SettleLogins(const std::string& path, uint64_t save) {
  Saves& s = saves();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.logins.find(path);
  if (it != s.logins.end() && it->second.save == save) {
    wipe(it->second.value);
    s.logins.erase(it);
  }
}

bool ReadSettings(const std::string& path, HXSettings& out) {
  {
    Saves& s = saves();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.settings.find(path);
    if (it != s.settings.end()) {
      out = it->second.value;
      return true;
    }
  }
  // The lock is already released here, so a slow file read holds up no other thread's Pend or
  // Settle.
  return hx_read_settings(path, out);
}

bool ReadLogins(const std::string& path, std::vector<HXLoginEntry>& out) {
  {
    Saves& s = saves();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.logins.find(path);
    if (it != s.logins.end()) {
      // An empty list deletes the file: read as a missing one.
      out = it->second.value;
      std::stable_sort(out.begin(), out.end(), hx_login_less);  // as the file will hold them
      return !out.empty();
    }
  }
  return hx_read_logins(path, out, nullptr);
}

}  // namespace hxio
