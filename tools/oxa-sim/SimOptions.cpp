/*
 * Turns the command line of oxa-sim into a SimOptions and holds the tool's help and version texts.
 * ParseSimOptions first walks the words one by one, writing each option straight into the struct,
 * and after that checks the combinations, so the order in which options are given does not matter
 * to those checks. Fields whose option is absent keep the value the caller passed in. A refusal
 * stops at the first problem and leaves its reason in the error string, with the struct possibly
 * half filled.
 */
#include "SimOptions.h"

#include <cstdlib>
#include <cstring>

// The adjoining literals are joined into one constant text, so the pointer stays valid for the
// whole run and nobody frees it.
const char* SimUsage() {
  return "Usage: oxa-sim [--bind ADDR] [--port N] --users FILE [--interface FILE] [--values FILE]\n"
         "               [--max-clients N] [--heartbeat-ms N] [--log FILE] [--quiet]\n"
         "               [--exit-on-eof] [--server-version TEXT] [--product TEXT] [--type N]\n"
         "               [--simulate [--scenario FILE]]\n"
         "       oxa-sim --help | --version\n"
         "A simulated Oxa home server for trials and tests.\n"
         "  --port 0 picks a free port; the line \"listening ADDR:PORT\" tells which.\n"
         "  users file: one \"user password [disabled]\" per line, # starts a comment.\n"
         "  values file: one \"SID HEXBYTES\" per line.\n"
         "  --quiet: no log line for each frame a client sends; the start, logins, sessions,\n"
         "    closes, control lines, warnings and errors are still logged.\n"
         "  --simulate: the interface's \"value\" attributes are the starting values, and a\n"
         "    simulated home moves them (scenario: --scenario FILE, by default\n"
         "    demo-scenario.txt beside the interface file); every change goes to the clients.\n"
         "  control lines on standard input: info SEV TEXT | flood SEV N TEXT | reload |\n"
         "    shutdown | drop ID|all | stall ID|all | heartbeats on|off | hold on|off |\n"
         "    set SID HEX | raw HEX | clients | quit\n"
         "  control lines are read while standard input is open; the server keeps serving\n"
         "    after it closes (started in the background, by a script or a service) and\n"
         "    ends on quit, SIGINT or SIGTERM; --exit-on-eof also ends it when input closes.\n";
}

const char* SimVersion() {
  // OXA_VERSION has to be a macro that yields a string literal, because it is joined to its
  // neighbours when the code is compiled.
  return "oxa-sim " OXA_VERSION "\n";
}

namespace {

// Accepts a decimal number from 0 to max. Null and empty text are refused first, since strtoul
// would turn empty text into 0.
bool number(const char* text, unsigned long max, unsigned long& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  out = std::strtoul(text, &end, 10);
  // The whole text must have been read: for "80x" the end pointer stops at the x and the number is
  // refused. A number too large for unsigned long comes back as ULONG_MAX, which is over the
  // limits used below.
  return *end == 0 && out <= max;
}

}  // namespace

bool ParseSimOptions(int argc, char** argv, SimOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next word as the option's value and moves i past it, so the loop does not see that
    // word as an option. The word is taken whatever it looks like: "--log --quiet" names a log
    // file "--quiet".
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    unsigned long n = 0;
    if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.showVersion = true;
    } else if (a == "--keep-running") {  // the default now; accepted for old scripts
      // Also undoes an --exit-on-eof given earlier; of the two, the last one on the line wins.
      o.exitOnStdinEof = false;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--exit-on-eof") {
      o.exitOnStdinEof = true;
    } else if (a == "--bind") {
      if (!value(v)) return false;
      o.bind = v;
    } else if (a == "--port") {
      if (!value(v)) return false;
      // The limit is what makes the cast to uint16_t below lossless: 65535 passes, 65536 is
      // refused. The comma expression sets the reason and then returns false.
      if (!number(v, 65535, n)) return (error = "bad port: " + std::string(v)), false;
      o.port = static_cast<uint16_t>(n);
    } else if (a == "--users") {
      if (!value(v)) return false;
      o.usersFile = v;
    } else if (a == "--interface") {
      if (!value(v)) return false;
      o.interfaceFile = v;
    } else if (a == "--values") {
      if (!value(v)) return false;
      o.valuesFile = v;
    } else if (a == "--simulate") {
      o.simulate = true;
    } else if (a == "--scenario") {
      if (!value(v)) return false;
      o.scenarioFile = v;
    } else if (a == "--log") {
      if (!value(v)) return false;
      o.logFile = v;
    } else if (a == "--max-clients") {
      if (!value(v)) return false;
      if (!number(v, 100000, n)) return (error = "bad client limit: " + std::string(v)), false;
      o.maxClients = static_cast<unsigned>(n);
    } else if (a == "--heartbeat-ms") {
      if (!value(v)) return false;
      // Zero is allowed and turns the periodic heartbeat off, because SimServer::Run tests the
      // period before it sends one.
      if (!number(v, 86400000, n)) return (error = "bad heartbeat period: " + std::string(v)), false;
      o.heartbeatMs = static_cast<unsigned>(n);
    } else if (a == "--server-version") {
      if (!value(v)) return false;
      o.version = v;
    } else if (a == "--product") {
      if (!value(v)) return false;
      o.product = v;
    } else if (a == "--type") {
      if (!value(v)) return false;
      o.type = std::atoi(v);
    } else {
      error = "unknown option: " + a;
      return false;
    }
  }
  // Help and version need no users file, so they leave before the checks below. The loop has still
  // read the whole line by then, so "--help --bogus" is refused.
  if (o.help || o.showVersion) return true;
  if (o.simulate && o.interfaceFile.empty()) {
    error = "--simulate needs --interface FILE (its values are the starting values)";
    return false;
  }
  if (!o.scenarioFile.empty() && !o.simulate) {
    error = "--scenario is used only with --simulate";
    return false;
  }
  if (o.usersFile.empty()) {
    error = "--users FILE is required";
    return false;
  }
  return true;
}
