// Which saved login the program connects with by itself at start, when the
// settings say not to show the login window first.
#pragma once

#include <string>
#include <vector>

#include "app/LoginFile.h"

struct HXAutoLogin {
  std::string address, user, psw;  // narrow (UTF-8), trimmed
};

// The first entry decides whether anything was saved with its settings and
// password; the candidate is the first entry, replaced by the first later
// entry marked favourite. False when the login window must be shown instead
// (nothing saved, or the candidate lacks an address, user or password).
bool hx_choose_auto_login(const std::vector<HXLoginEntry>& entries, HXAutoLogin& out);
