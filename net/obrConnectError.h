#pragma once
// Why a connection attempt failed, in the few words the login notice shows
// under "Connection failed". The log keeps the system's own wording.
namespace obrin {

enum class ConnectError {
  kNone,                // connected, or nothing tried yet
  kRefused,             // nothing listens at that port
  kTimedOut,            // the name lookup, the connection or the handshake got no answer in time
  kHostNotFound,        // the name does not exist
  kNetworkUnreachable,  // no route to the address
  kClosedInHandshake,   // the server hung up before the session was set up
  kLoginRefused,        // the server refused the user name, the password or the session
  kCancelled,           // CancelConnect or Close ended the attempt
  kOther,               // anything else (the log says what)
};

// One sentence, ending with a full stop; never null.
const char* ConnectErrorText(ConnectError error);

}  // namespace obrin
