// oxa-sim: a home server speaking the server side of the protocol, for tests
// and for trying the client without hardware.
#include <cstdio>
#include <string>

#include "SimOptions.h"
#include "SimServer.h"
#include "net/obrError.h"

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(SimUsage(), stdout);
    return 0;
  }
  if (!ParseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "oxa-sim: %s\n%s", error.c_str(), SimUsage());
    return 2;
  }
  obrin::obrError::Level = 0;  // the server keeps its own log
  SimServer server(options);
  if (!server.Start(error)) {
    std::fprintf(stderr, "oxa-sim: %s\n", error.c_str());
    return 1;
  }
  return server.Run();
}
