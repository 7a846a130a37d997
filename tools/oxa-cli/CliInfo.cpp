// info: the server's version, date, type and product, one "name value" line each.
#include "CliWait.h"

int CliInfo(CliContext& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.error = "info takes no arguments";
    return 2;
  }
  CliSession& s = *ctx.session;
  // The first send that fails skips the rest, and nothing is waited for.
  if (!s.Send_GetOxaVersion() || !s.Send_GetOxaDateTime() || !s.Send_GetOxaType() || !s.Send_GetOxaProduct()) {
    ctx.error = "can not send the requests";
    return 1;
  }
  std::string version, date, product;
  int type = 0;
  int seen = 0;
  // Each kind of answer sets its own bit, and 1 + 2 + 4 + 8 = 0xF means all four are in, whatever
  // their order. After version and type alone `seen` is 5, so the loop waits on.
  while (seen != 0xF) {
    if (!CliWaitFor(ctx, "the server's answers", [&](const CliEvent& e) {
          switch (e.kind) {
            case CliEvent::Version:
              version = e.text;
              // A repeated answer overwrites the text and leaves the bit set, so it can not stand
              // in for another kind.
              seen |= 1;
              return true;
            case CliEvent::DateTime:
              date = e.text;
              seen |= 2;
              return true;
            case CliEvent::Type:
              type = e.number;
              seen |= 4;
              return true;
            case CliEvent::Product:
              product = e.text;
              seen |= 8;
              return true;
            default:
              return false;
          }
        }))
      return 1;
  }
  std::printf("version %s\ndate %s\ntype %d\nproduct %s\n", version.c_str(), date.c_str(), type, product.c_str());
  return 0;
}
