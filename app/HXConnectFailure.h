// Why a connect failed, in a few words for the notice's second line, and a
// way to end a running connect from the user's "Cancel".
//
// The session client does not tell its failures apart yet: until it does,
// the words come from a probe of the address made after the failure (on the
// connect worker), and a cancel closes the client on a worker of its own.
#pragma once

#include <string>

// The cause of the last failed connect to TheShell().address ("the
// connection was refused", "the host was not found", ...). Blocks for up to
// kProbeMs: call it on a worker, never on the display thread.
std::string hx_connect_failure_reason();

// The same words for an address ("host" or "host:port"), probing it now.
std::string hx_probe_failure_reason(const std::string& address, unsigned short defaultPort, int timeoutMs);

// Ends the running connect (any thread; returns at once). A connect started
// afterwards first waits, on its worker, for the cancel to be over.
void hx_cancel_connect();
// Waits until every cancel asked for so far has closed the client (worker threads only).
void hx_wait_cancels_done();
