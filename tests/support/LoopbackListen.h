// Whether something listens on a loopback TCP port, read from the kernel's
// table, so no connection is used up (ffmpeg's HTTP server takes one client
// only).
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace testnet {

inline bool ListeningOn(int port) {
  std::ifstream f("/proc/net/tcp");
  std::string line;
  std::getline(f, line);
  char want[16];
  std::snprintf(want, sizeof(want), ":%04X", port);
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string slot, local, remote, st;
    in >> slot >> local >> remote >> st;
    if (st == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, want) == 0) return true;
  }
  return false;
}

}  // namespace testnet
