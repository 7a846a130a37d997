/*
 * Maps a connection outcome to a fixed English sentence; the texts are string literals, so a
 * returned pointer stays valid for the whole run.
 */
#include "net/obrConnectError.h"

namespace obrin {

const char* ConnectErrorText(ConnectError error) {
  switch (error) {
    case ConnectError::kNone:
      return "No error.";
    case ConnectError::kRefused:
      return "The connection was refused.";
    case ConnectError::kTimedOut:
      return "No answer within the time-out.";
    case ConnectError::kHostNotFound:
      return "The host was not found.";
    case ConnectError::kNetworkUnreachable:
      return "The network is unreachable.";
    case ConnectError::kClosedInHandshake:
      return "The server closed the connection during the handshake.";
    case ConnectError::kLoginRefused:
      return "The server refused the login.";
    case ConnectError::kCancelled:
      return "The attempt was cancelled.";
    // Leaves the switch for the shared last return, which also answers a value outside the
    // enumeration.
    case ConnectError::kOther:
      break;
  }
  return "The connection failed.";
}

}  // namespace obrin
