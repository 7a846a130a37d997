#pragma once
// Waiting for one kind of event while the rest of the session goes on.
#include <cstdio>
#include <string>

#include "CliCommand.h"
#include "CliSession.h"

// Waits for the first event that `accept` takes. Notices go to standard error;
// a lost or terminated session ends the wait with a reason.
template <typename Accept>
bool CliWaitFor(CliContext& ctx, const char* what, Accept accept) {
  CliEvent e;
  for (;;) {
    if (!ctx.session->Next(e, ctx.timeoutMs)) {
      ctx.error = std::string("time-out waiting for ") + what;
      return false;
    }
    if (e.kind == CliEvent::Info) {
      std::fprintf(stderr, "info %d %s\n", e.number, e.text.c_str());
      continue;
    }
    if (e.kind == CliEvent::Lost) {
      ctx.error = "connection lost";
      return false;
    }
    if (e.kind == CliEvent::Terminated) {
      ctx.error = "server terminated";
      return false;
    }
    if (accept(e)) return true;
  }
}
