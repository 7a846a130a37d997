// watch [--count N]: prints "SID HEX" for every change the server reports,
// until the session ends (or N changes were printed).
#include <climits>
#include <cstdlib>

#include "CliHex.h"
#include "CliWait.h"

namespace {

bool parseCount(CliContext& ctx, const std::vector<std::string>& args, long& count) {
  count = -1;
  if (args.size() == 2 && args[0] == "--count") {
    char* end = nullptr;
    count = std::strtol(args[1].c_str(), &end, 10);
    if (args[1].empty() || *end || count <= 0) {
      ctx.error = "bad count: " + args[1];
      return false;
    }
  } else if (!args.empty()) {
    ctx.error = "usage: watch [--count N]";
    return false;
  }
  return true;
}

}  // namespace

bool CliWatchCheck(CliContext& ctx, const std::vector<std::string>& args) {
  long count;
  return parseCount(ctx, args, count);
}

int CliWatch(CliContext& ctx, const std::vector<std::string>& args) {
  long count;
  if (!parseCount(ctx, args, count)) return 2;
  std::fprintf(stderr, "watching\n");
  const unsigned saved = ctx.timeoutMs;
  ctx.timeoutMs = UINT_MAX / 2;  // a watch waits as long as the session lives
  for (long printed = 0; count < 0 || printed < count; ++printed) {
    CliEvent got;
    if (!CliWaitFor(ctx, "a change", [&](const CliEvent& e) {
          if (e.kind != CliEvent::Changed && e.kind != CliEvent::Value) return false;
          got = e;
          return true;
        })) {
      ctx.timeoutMs = saved;
      return 1;
    }
    std::printf("%lu %s\n", got.sid, CliHex(got.bytes.data(), got.bytes.size()).c_str());
    std::fflush(stdout);
  }
  ctx.timeoutMs = saved;
  return 0;
}
