#pragma once
// Name lookups for the server link, through c-ares: bounded by a deadline and
// ended at once by a cancel descriptor, on the caller's thread, so no thread
// is ever left behind in a lookup that nobody waits for.
#include <netinet/in.h>

#include <chrono>
#include <string>

#include "net/obrConnectError.h"

namespace obrin {

struct obrLookup {
  ConnectError error = ConnectError::kNone;  // kNone: *address holds the result
  std::string detail;                        // the resolver's words, for the log
};

// The IPv4 address of `host` (a dotted address is taken as it is, without a
// lookup). Waits at most until `deadline`; a readable `cancelFd` (-1: none)
// ends the lookup with kCancelled.
obrLookup obrResolveIPv4(const char* host, in_addr* address, std::chrono::steady_clock::time_point deadline,
                         int cancelFd);

// Test-only: the name servers to ask ("127.0.0.1:5300", comma-separated),
// instead of the system's; empty restores the system's.
void obrSetNameServersForTesting(const std::string& servers);

}  // namespace obrin
