#pragma once
// The protocol's time limits and size caps, in one place. Tests shorten the
// time limits through SetForTesting instead of sleeping for minutes.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace obrin {

struct obrTimeLimits {
  static constexpr uint32_t kHeartbeatMs = 30000;  // send a heartbeat after this long without traffic
  static constexpr uint32_t kWatchdogMs = 70000;   // lost when nothing arrived for this long
  static constexpr uint32_t kHandshakeMs = 25000;  // each handshake read and write
  static constexpr uint32_t kFrameMs = 25000;      // rest of a frame once its first byte arrived
  static constexpr uint32_t kConnectMs = 10000;    // name lookup and TCP connect, together

  uint32_t heartbeatMs = kHeartbeatMs;
  uint32_t watchdogMs = kWatchdogMs;
  uint32_t handshakeMs = kHandshakeMs;
  uint32_t frameMs = kFrameMs;
  uint32_t connectMs = kConnectMs;

  // The limits in force (the defaults above unless a test changed them).
  static obrTimeLimits Current();
  // Test-only: replace the limits process-wide; ResetForTesting restores the defaults.
  static void SetForTesting(const obrTimeLimits& limits);
  static void ResetForTesting() { SetForTesting(obrTimeLimits()); }
};

// One frame's payload may not exceed this (far above any interface description);
// a bigger frame means a broken or hostile peer and closes the connection.
constexpr size_t kObrMaxFramePayload = 64u * 1024u * 1024u;

}  // namespace obrin
