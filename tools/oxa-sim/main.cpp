// oxa-sim: a home server speaking the server side of the protocol, for tests
// and for trying the client without hardware.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "SimOptions.h"
#include "SimServer.h"
#include "net/obrError.h"

namespace {

// Started with its standard input closed (not just at its end), the process
// would hand descriptor 0 to the listening socket, which the control-line
// reader would then take for the terminal: give 0 to /dev/null first.
void keepStdinSlot() {
  if (::fcntl(0, F_GETFD) != -1) return;
  const int fd = ::open("/dev/null", O_RDONLY);
  if (fd > 0) ::close(fd);  // 0 was free, so a descriptor above it means a race we cannot win
}

}  // namespace

int main(int argc, char** argv) {
  keepStdinSlot();
  SimOptions options;
  std::string error;
  if (argc > 1 && std::string(argv[1]) == "-h") {
    std::fputs(SimUsage(), stdout);
    return 0;
  }
  if (!ParseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "oxa-sim: %s\n%s", error.c_str(), SimUsage());
    return 2;
  }
  if (options.help || options.showVersion) {
    std::fputs(options.help ? SimUsage() : SimVersion(), stdout);
    return 0;
  }
  obrin::obrError::Level = 0;  // the server keeps its own log
  SimServer server(options);
  if (!server.Start(error)) {
    std::fprintf(stderr, "oxa-sim: %s\n", error.c_str());
    return 1;
  }
  return server.Run();
}
