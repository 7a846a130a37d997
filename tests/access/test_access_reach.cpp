// When the accessibility thread may load GIO: only where a bus can be there to
// talk to (named, or a session bus), never on a display without any.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "access/AccessReach.h"

namespace {

// The bus variables of the test's environment, put back afterwards.
class Environment {
 public:
  Environment() {
    for (const char* v : kNames) {
      const char* was = std::getenv(v);
      saved_.push_back(was ? std::make_pair(true, std::string(was)) : std::make_pair(false, std::string()));
      unsetenv(v);
    }
  }
  ~Environment() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].first)
        setenv(kNames[i], saved_[i].second.c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }

  static constexpr const char* kNames[3] = {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};

 private:
  std::vector<std::pair<bool, std::string>> saved_;
};

// A runtime folder with a listening socket named "bus" (or a plain file).
class RuntimeDir {
 public:
  explicit RuntimeDir(bool socketBus) {
    char tmpl[] = "/tmp/oxa-reach-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    const std::string bus = dir_ + "/bus";
    if (socketBus) {
      fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strncpy(a.sun_path, bus.c_str(), sizeof a.sun_path - 1);
      EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    } else {
      FILE* f = std::fopen(bus.c_str(), "w");
      if (f) std::fclose(f);
    }
  }
  ~RuntimeDir() {
    if (fd_ >= 0) close(fd_);
    if (!dir_.empty()) {
      unlink((dir_ + "/bus").c_str());
      rmdir(dir_.c_str());
    }
  }
  const std::string& Path() const { return dir_; }

 private:
  std::string dir_;
  int fd_ = -1;
};

TEST(AccessReach, GioIsLoadedOnlyWhereABusCanBeReached) {
  RuntimeDir withSocket(true), withFile(false);
  struct Case {
    const char* what;
    const char* atspi;
    const char* session;
    const std::string* runtime;
    bool onScreen;
    bool reachable;
  } cases[] = {
      {"nothing at all", nullptr, nullptr, nullptr, false, false},
      {"empty variables", "", "", nullptr, false, false},
      {"accessibility bus named", "unix:path=/tmp/x", nullptr, nullptr, false, true},
      {"session bus named", nullptr, "unix:path=/tmp/y", nullptr, false, true},
      {"the user's bus socket", nullptr, nullptr, &withSocket.Path(), false, true},
      {"a file that is no socket", nullptr, nullptr, &withFile.Path(), false, false},
      {"the launcher's property on the screen", nullptr, nullptr, nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env;
    if (c.atspi) setenv("AT_SPI_BUS_ADDRESS", c.atspi, 1);
    if (c.session) setenv("DBUS_SESSION_BUS_ADDRESS", c.session, 1);
    if (c.runtime) setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    bool asked = false;
    const bool reachable = a11y::BusReachable([&] {
      asked = true;
      return c.onScreen;
    });
    EXPECT_EQ(reachable, c.reachable);
    // The display server is asked only when nothing else names a bus.
    if (c.reachable && !c.onScreen) {
      EXPECT_FALSE(asked);
    }
  }
  Environment env;
  EXPECT_FALSE(a11y::BusReachable(nullptr));
}

}  // namespace
