/*
 * Fills a map of users, keyed by name, from a text file read line by line, and stops at the first
 * malformed line.
 */
#include "SimUsers.h"

#include <fstream>
#include <sstream>

bool LoadSimUsers(const std::string& path, std::map<std::string, SimUser>& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "can not read users file " + path;
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const size_t hash = line.find('#');
    // Everything from the first # is dropped, so neither a name nor a password can contain one.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string user, password, flag;
    if (!(words >> user)) continue;
    if (!(words >> password)) {
      error = path + ":" + std::to_string(lineNo) + ": a user needs a password";
      return false;
    }
    SimUser u;
    u.password = password;
    if (words >> flag) {
      if (flag != "disabled") {
        error = path + ":" + std::to_string(lineNo) + ": unknown flag " + flag;
        return false;
      }
      u.disabled = true;
    }
    // A repeated name replaces the earlier entry; entries stored before a bad line stay in the
    // map.
    out[user] = u;
  }
  return true;
}
