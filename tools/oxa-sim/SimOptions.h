#pragma once
// Command-line options of oxa-sim.
#include <cstdint>
#include <string>

struct SimOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 16548;  // 0: pick a free port and print it
  std::string usersFile;
  std::string interfaceFile;
  std::string valuesFile;
  std::string logFile;  // empty: standard output
  // Leaves the clients' well-formed frames out of the log (a server left
  // running for hours, or measured); everything else is still logged.
  bool quiet = false;
  unsigned maxClients = 8;
  unsigned heartbeatMs = 10000;
  std::string version = "oxa-sim 1.0";
  std::string product = "Oxa Simulator";
  int type = 1;
  // A server started without a terminal has its input closed at once: it must
  // keep serving then.
  bool exitOnStdinEof = false;
  // The simulated home: the interface's starting values, moved by a scenario
  // (by default demo-scenario.txt beside the interface file).
  bool simulate = false;
  std::string scenarioFile;
  // --help, --version: answered before the other options are checked.
  bool help = false;
  bool showVersion = false;
};

// Parses argv; on a bad option writes a one-line reason to `error` and returns false.
bool ParseSimOptions(int argc, char** argv, SimOptions& out, std::string& error);
const char* SimUsage();
// "oxa-sim VERSION": the version of the tool, not the server version it reports.
const char* SimVersion();
