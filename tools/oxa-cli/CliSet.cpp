// set SID HEXBYTES | --byte N | --float F: sends the change and prints the
// server's echo as "SID HEX".
#include <cstdlib>
#include <cstring>

#include "CliHex.h"
#include "CliWait.h"

namespace {

// Chooses the form by argument count and option word, where args[0] is the SID already parsed by
// the caller. The result replaces what was in `out`.
bool valueBytes(const std::vector<std::string>& args, std::vector<unsigned char>& out, std::string& error) {
  if (args.size() == 2) {
    if (CliParseHex(args[1], out)) return true;
    error = "bad HEXBYTES: " + args[1];
    return false;
  }
  if (args.size() == 3 && args[1] == "--byte") {
    char* end = nullptr;
    const long n = std::strtol(args[2].c_str(), &end, 10);
    // The end pointer must reach the terminator, so "12x" is refused. A number too large for long
    // is clamped by strtol and then fails the 255 limit.
    if (args[2].empty() || *end || n < 0 || n > 255) {
      error = "bad byte: " + args[2];
      return false;
    }
    out = {static_cast<unsigned char>(n)};
    return true;
  }
  if (args.size() == 3 && args[1] == "--float") {
    char* end = nullptr;
    const float f = std::strtof(args[2].c_str(), &end);
    if (args[2].empty() || *end) {
      error = "bad float: " + args[2];
      return false;
    }
    uint32_t bits;
    // Copies the bit pattern, not the numeric value: 1.0 is 0x3F800000 and goes out as 00 00 80
    // 3F.
    std::memcpy(&bits, &f, 4);
    out.clear();
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));  // little-endian
    return true;
  }
  error = "usage: set SID HEXBYTES|--byte N|--float F";
  return false;
}

bool parseSet(CliContext& ctx, const std::vector<std::string>& args, unsigned long& sid,
              std::vector<unsigned char>& value) {
  if (args.empty() || !CliParseSid(args[0], sid)) {
    ctx.error = args.empty() ? "set needs a SID" : "bad SID: " + args[0];
    return false;
  }
  return valueBytes(args, value, ctx.error);
}

}  // namespace

// Runs the same parsing as CliSet but drops the result, so bad arguments can be refused before a
// password is asked for or a connection made.
bool CliSetCheck(CliContext& ctx, const std::vector<std::string>& args) {
  unsigned long sid;
  std::vector<unsigned char> value;
  return parseSet(ctx, args, sid, value);
}

int CliSet(CliContext& ctx, const std::vector<std::string>& args) {
  unsigned long sid;
  std::vector<unsigned char> value;
  if (!parseSet(ctx, args, sid, value)) return 2;
  if (!ctx.session->Send_MarlotParameterChange(sid, value.data(), value.size())) {
    ctx.error = "can not send the change";
    return 1;
  }
  CliEvent echo;
  if (!CliWaitFor(ctx, "the server's echo", [&](const CliEvent& e) {
        // Matched by sid alone. What gets printed is the value the server reports, which need not
        // equal the bytes sent.
        if (e.kind != CliEvent::Changed || e.sid != sid) return false;
        echo = e;
        return true;
      }))
    return 1;
  std::printf("%lu %s\n", sid, CliHex(echo.bytes.data(), echo.bytes.size()).c_str());
  return 0;
}
