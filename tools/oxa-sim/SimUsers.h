#pragma once
// The users the simulated server accepts.
#include <map>
#include <string>

struct SimUser {
  std::string password;
  bool disabled = false;
};

// Reads "user password [disabled]" lines; false with a reason on a bad file.
bool LoadSimUsers(const std::string& path, std::map<std::string, SimUser>& out, std::string& error);
