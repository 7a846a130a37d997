#pragma once
// The subcommand table. A new subcommand is one file with its run function and
// one row in CliCommands.cpp.
#include <string>
#include <vector>

class CliSession;

struct CliContext {
  std::string host = "127.0.0.1";
  unsigned port = 16548;
  std::string user;
  std::string password;
  unsigned timeoutMs = 10000;
  CliSession* session = nullptr;  // connected when the command needs a session
  std::string error;              // the one-line reason of a failure
};

struct CliCommand {
  const char* name;
  const char* usage;
  bool needsSession;  // false: runs without a server (no login, no password)
  // Checks the arguments before any login; false with ctx.error set. May be null.
  bool (*check)(CliContext& ctx, const std::vector<std::string>& args);
  // Returns the exit status; on failure sets ctx.error.
  int (*run)(CliContext& ctx, const std::vector<std::string>& args);
};

const std::vector<CliCommand>& CliCommands();

// The subcommands and their argument checks.
bool CliGetCheck(CliContext& ctx, const std::vector<std::string>& args);
bool CliSetCheck(CliContext& ctx, const std::vector<std::string>& args);
bool CliWatchCheck(CliContext& ctx, const std::vector<std::string>& args);
bool CliNoArguments(CliContext& ctx, const std::vector<std::string>& args);
int CliGet(CliContext& ctx, const std::vector<std::string>& args);
int CliSet(CliContext& ctx, const std::vector<std::string>& args);
int CliWatch(CliContext& ctx, const std::vector<std::string>& args);
int CliInterface(CliContext& ctx, const std::vector<std::string>& args);
int CliInfo(CliContext& ctx, const std::vector<std::string>& args);
