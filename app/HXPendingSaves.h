// What a queued save of settings.xml or login.xml will write, by path, until
// the I/O thread (app/HXIOWorker.h) has written it: reading one of those
// files through here answers what the save will write, so a window opened
// right after a save shows it. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/LoginFile.h"
#include "model/SettingsFile.h"

namespace hxio {

// A save of `path` is queued: reads of it answer `value` until Settle* is
// called with the number returned here (a later save of the same file keeps
// its own value).
uint64_t PendSettings(const std::string& path, const HXSettings& value);
void SettleSettings(const std::string& path, uint64_t save);
uint64_t PendLogins(const std::string& path, const std::vector<HXLoginEntry>& value);
void SettleLogins(const std::string& path, uint64_t save);

// As hx_read_settings, but a save still queued for `path` is what is read.
bool ReadSettings(const std::string& path, HXSettings& out);
// As hx_read_logins without a store, but a save still queued for `path` is
// what is read.
bool ReadLogins(const std::string& path, std::vector<HXLoginEntry>& out);

}  // namespace hxio
