// Why a connect failed, in a few words for the notice's second line, and a
// way to end a running connect from the user's "Cancel".
#pragma once

#include <string>

// The cause of the last failed connect of the session client ("The
// connection was refused.", "The host was not found.", ...).
std::string hx_connect_failure_reason();

// Ends the running connect (any thread; returns at once).
void hx_cancel_connect();
// Kept for the callers that wait for a cancel to be over: the client's cancel
// takes effect at once, so there is nothing to wait for.
inline void hx_wait_cancels_done() {}
