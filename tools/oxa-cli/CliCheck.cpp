// check FILE: reads an interface description exactly as the client does and
// prints the tree as JSON on standard output; every object that is dropped
// or never shown, and every element without its parameter ("sid"), is listed
// there and, one line each, on standard error.
// No server, no login. Exit status 1 when the document yields no interface.
#include "CliCommand.h"

#include "model/InterfaceCheck.h"
#include "model/XMLString.h"

#include <cstdio>

bool CliCheckArgs(CliContext& ctx, const std::vector<std::string>& args) {
  if (args.size() == 1) return true;
  ctx.error = "check takes one file";
  return false;
}

int CliCheck(CliContext& ctx, const std::vector<std::string>& args) {
  XMLString doc;
  if (!doc.Load(args[0])) {
    ctx.error = "can not read " + args[0];
    return 2;
  }
  HXCheckResult r = hx_check_interface(doc.c_str());
  std::fputs(r.json.c_str(), stdout);
  for (const std::string& w : r.warnings) std::fprintf(stderr, "%s: %s\n", args[0].c_str(), w.c_str());
  if (!r.has_root) {
    ctx.error = "no interface in " + args[0];
    return 1;
  }
  return 0;
}
