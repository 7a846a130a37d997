/*
 * Ties each subcommand name to its usage text, its argument check and the function that runs it.
 * The check is kept apart from the run so that wrong arguments can be reported before any login.
 */
#include "CliCommand.h"

// Declared here and not in the shared header; a signature that differs from the definition shows
// up as a link error.
bool CliCheckArgs(CliContext& ctx, const std::vector<std::string>& args);
int CliCheck(CliContext& ctx, const std::vector<std::string>& args);
bool CliHistoryCheck(CliContext& ctx, const std::vector<std::string>& args);
int CliHistory(CliContext& ctx, const std::vector<std::string>& args);

const std::vector<CliCommand>& CliCommands() {
  // Built on the first call and kept until exit, so the returned reference stays valid. `check`
  // and `history` work on files and ask for no session.
  static const std::vector<CliCommand> table = {
      {"get", "get SID...                      print each parameter's value", true, &CliGetCheck, &CliGet},
      {"set", "set SID HEXBYTES|--byte N|--float F   change a parameter, print the echo", true, &CliSetCheck, &CliSet},
      {"watch", "watch [--count N]               print every value change", true, &CliWatchCheck, &CliWatch},
      {"interface", "interface                       write the interface description", true, &CliNoArguments,
       &CliInterface},
      {"info", "info                            server version, date, type and product", true, &CliNoArguments,
       &CliInfo},
      {"check", "check FILE                      the interface description's tree as JSON, and what is never shown",
       false, &CliCheckArgs, &CliCheck},
      {"history",
       "history [--config-dir DIR] --server ADDRESS SID [--since DURATION] [--format csv|json]\n"
       "                                  what the program recorded of a parameter (DURATION: 30m, 24h, 7d...)",
       false, &CliHistoryCheck, &CliHistory},
  };
  return table;
}

bool CliNoArguments(CliContext& ctx, const std::vector<std::string>& args) {
  if (args.empty()) return true;
  ctx.error = "this command takes no arguments";
  return false;
}
