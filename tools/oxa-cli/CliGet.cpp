// get SID...: asks for each value and prints "SID HEX" in the order asked.
#include <map>

#include "CliHex.h"
#include "CliWait.h"

namespace {

bool parseSids(CliContext& ctx, const std::vector<std::string>& args, std::vector<unsigned long>& sids) {
  if (args.empty()) {
    ctx.error = "get needs at least one SID";
    return false;
  }
  for (const std::string& a : args) {
    unsigned long sid;
    if (!CliParseSid(a, sid)) {
      ctx.error = "bad SID: " + a;
      return false;
    }
    sids.push_back(sid);
  }
  return true;
}

}  // namespace

bool CliGetCheck(CliContext& ctx, const std::vector<std::string>& args) {
  std::vector<unsigned long> sids;
  // Only the verdict and ctx.error matter here; CliGet parses the arguments again for itself.
  return parseSids(ctx, args, sids);
}

int CliGet(CliContext& ctx, const std::vector<std::string>& args) {
  std::vector<unsigned long> sids;
  if (!parseSids(ctx, args, sids)) return 2;
  // All requests go out before the first wait, so answers may arrive in any order.
  for (unsigned long sid : sids)
    if (!ctx.session->Send_GetMarlotParameterValue(sid)) {
      ctx.error = "can not send the request";
      return 1;
    }
  std::map<unsigned long, std::string> values;
  for (;;) {
    bool missing = false;
    // Values are kept by SID, so for "get 5 5" one answer completes both entries and the line is
    // printed twice.
    for (unsigned long sid : sids) missing |= !values.count(sid);
    if (!missing) break;
    CliEvent got;
    if (!CliWaitFor(ctx, "a parameter value", [&](const CliEvent& e) {
          if (e.kind != CliEvent::Value) return false;
          got = e;
          return true;
        }))
      return 1;
    // A value nobody asked for is stored too but never printed; a newer value for the same SID
    // replaces the older.
    values[got.sid] = CliHex(got.bytes.data(), got.bytes.size());
  }
  for (unsigned long sid : sids) std::printf("%lu %s\n", sid, values[sid].c_str());
  return 0;
}
