// oxa-cli: read, change and watch parameters of a home server, fetch its
// interface description, ask for its version.
//
//   oxa-cli [--server host[:port]] --user U [--password-file F] [--timeout-ms N] COMMAND ARGS...
//
// Output is one line per value ("SID HEXBYTES"); exit status 0 on success,
// 1 on failure and 2 on a usage error, with a one-line reason on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliPassword.h"
#include "CliSession.h"
#include "net/obrError.h"

namespace {

// On standard output when asked for (--help), on standard error after a usage error.
void usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: oxa-cli [--server host[:port]] --user U [--password-file F] [--timeout-ms N] COMMAND...\n"
               "       oxa-cli --help | --version\n"
               "  the password comes from --password-file, the OXA_PASSWORD variable, or a prompt\n"
               "commands:\n");
  for (const CliCommand& c : CliCommands()) std::fprintf(to, "  %s\n", c.usage);
}

int fail(int status, const std::string& reason) {
  std::fprintf(stderr, "oxa-cli: %s\n", reason.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  obrin::obrError::Level = 0;  // failures are reported as one line below
  CliContext ctx;
  std::string server, passwordFile;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) break;
    if (a == "--help") {
      usage(stdout);
      return 0;
    }
    if (a == "--version") {
      std::fputs("oxa-cli " OXA_VERSION "\n", stdout);
      return 0;
    }
    // Refusals name the option, never what was given with it: that may be
    // a password ("--password=...", or a value given to the wrong option).
    const std::string opt = a.substr(0, a.find('='));
    if (opt == "--password")
      return fail(2, "passwords are never taken from the command line; use --password-file or OXA_PASSWORD");
    if (opt != "--server" && opt != "--user" && opt != "--password-file" && opt != "--timeout-ms")
      return fail(2, "unknown option (see --help)");  // not echoed either: it may be a stray password
    if (opt != a) return fail(2, "option " + opt + " takes its value as the next argument");
    if (i + 1 >= argc) return fail(2, "option " + a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--server")
      server = v;
    else if (a == "--user")
      ctx.user = v;
    else if (a == "--password-file")
      passwordFile = v;
    else
      ctx.timeoutMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
  }
  if (i >= argc) {
    usage(stderr);
    return 2;
  }
  const std::string name = argv[i++];
  const std::vector<std::string> args(argv + i, argv + argc);
  const CliCommand* cmd = nullptr;
  for (const CliCommand& c : CliCommands())
    if (name == c.name) cmd = &c;
  // Not echoed: a stray word here may be a password typed in the wrong place.
  if (!cmd) return fail(2, "unknown command (see --help)");

  if (!server.empty()) {
    const size_t colon = server.rfind(':');
    if (colon != std::string::npos) {
      char* end = nullptr;
      const unsigned long p = std::strtoul(server.c_str() + colon + 1, &end, 10);
      if (colon + 1 == server.size() || *end || p == 0 || p > 65535) return fail(2, "bad port in " + server);
      ctx.port = static_cast<unsigned>(p);
      server.erase(colon);
    }
    ctx.host = server;
  }
  if (cmd->check && !cmd->check(ctx, args)) return fail(2, ctx.error);
  if (!cmd->needsSession) {
    const int status = cmd->run(ctx, args);
    return status == 0 ? 0 : fail(status, ctx.error);
  }
  if (ctx.user.empty()) return fail(2, "--user U is required");
  std::string error;
  if (!CliReadPassword(passwordFile, ctx.password, error)) return fail(1, error);

  CliSession session;
  if (!session.Open(ctx.host, ctx.port, ctx.user, ctx.password, error)) return fail(1, error);
  ctx.password.assign(ctx.password.size(), '\0');
  ctx.session = &session;
  const int status = cmd->run(ctx, args);
  std::fflush(stdout);
  session.Close();
  return status == 0 ? 0 : fail(status, ctx.error);
}
