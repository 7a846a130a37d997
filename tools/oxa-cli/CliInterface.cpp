// interface: writes the interface description, exactly as received, to
// standard output.
#include "CliWait.h"

// Exit status 2 marks a usage error; 1 covers every later failure, with ctx.error holding the
// reason.
int CliInterface(CliContext& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.error = "interface takes no arguments";
    return 2;
  }
  if (!ctx.session->Send_GetData(obrin::eDataInterface)) {
    ctx.error = "can not send the request";
    return 1;
  }
  CliEvent got;
  if (!CliWaitFor(ctx, "the interface description", [&](const CliEvent& e) {
        // Data blocks of another kind are passed over and the wait goes on.
        if (e.kind != CliEvent::Data || e.number != obrin::eDataInterface) return false;
        got = e;
        return true;
      }))
    return 1;
  // An empty description counts as success and prints nothing; a short write is a failure.
  if (!got.bytes.empty() && std::fwrite(got.bytes.data(), 1, got.bytes.size(), stdout) != got.bytes.size()) {
    ctx.error = "can not write the description";
    return 1;
  }
  return 0;
}
