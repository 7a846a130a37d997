/*
 * Turns a connection error code into one fixed sentence through a single switch, keeping no state
 * of its own between calls.
 */
#include "net/obrConnectError.h"

#include "base/VTranslate.h"

namespace obrin {

// English, as the log keeps them; the shell shows them through tr().
const char* ConnectErrorText(ConnectError error) {
  // There is no default case, so a compiler that checks enum switches can warn when a new
  // enumerator has no sentence.
  switch (error) {
    case ConnectError::kNone:
      return N_("No error.");
    case ConnectError::kRefused:
      return N_("The connection was refused.");
    case ConnectError::kTimedOut:
      return N_("No answer within the time-out.");
    case ConnectError::kHostNotFound:
      return N_("The host was not found.");
    case ConnectError::kNetworkUnreachable:
      return N_("The network is unreachable.");
    case ConnectError::kClosedInHandshake:
      return N_("The server closed the connection during the handshake.");
    case ConnectError::kLoginRefused:
      return N_("The server refused the login.");
    case ConnectError::kCancelled:
      return N_("The attempt was cancelled.");
    case ConnectError::kOther:
      break;
  }
  // Reached by kOther and by a value outside the enumeration, such as a cast 42, so every path
  // returns a text.
  return N_("The connection failed.");
}

}  // namespace obrin
