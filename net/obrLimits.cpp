/*
 * Holds each time limit in its own atomic, so threads can read and replace them without a lock; a
 * change is seen at the next call of Current.
 */
#include "net/obrLimits.h"

namespace obrin {

namespace {
std::atomic<uint32_t> gHeartbeat{obrTimeLimits::kHeartbeatMs};
std::atomic<uint32_t> gWatchdog{obrTimeLimits::kWatchdogMs};
std::atomic<uint32_t> gHandshake{obrTimeLimits::kHandshakeMs};
std::atomic<uint32_t> gFrame{obrTimeLimits::kFrameMs};
std::atomic<uint32_t> gConnect{obrTimeLimits::kConnectMs};
}  // namespace

// The fields are loaded one by one, so the result is one consistent set only when no SetForTesting
// runs meanwhile.
obrTimeLimits obrTimeLimits::Current() {
  obrTimeLimits t;
  t.heartbeatMs = gHeartbeat.load();
  t.watchdogMs = gWatchdog.load();
  t.handshakeMs = gHandshake.load();
  t.frameMs = gFrame.load();
  t.connectMs = gConnect.load();
  return t;
}

void obrTimeLimits::SetForTesting(const obrTimeLimits& t) {
  gHeartbeat = t.heartbeatMs;
  gWatchdog = t.watchdogMs;
  gHandshake = t.handshakeMs;
  gFrame = t.frameMs;
  gConnect = t.connectMs;
}

}  // namespace obrin
