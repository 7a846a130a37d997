/*
 * Forwards both calls to the session client held by the shell.
 */
#include "app/HXConnectFailure.h"

#include "app/HXShell.h"

std::string hx_connect_failure_reason() {
  return hxshell::TheShell().net.LastConnectErrorText();
}

void hx_cancel_connect() {
  hxshell::TheShell().net.CancelConnect();
}
