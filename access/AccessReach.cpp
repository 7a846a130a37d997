/*
 * Looks for a bus from the cheapest test up: two environment variables, one stat, and the caller's
 * screen query only when those fail.
 */
#include "access/AccessReach.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace a11y {
namespace {

bool named(const char* variable) {
  const char* v = std::getenv(variable);
  // A variable set to the empty string counts as unset.
  return v && *v;
}

bool sessionSocket() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return false;
  struct stat st {};
  return stat((std::string(dir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

bool BusReachable(const std::function<bool()>& namedOnScreen) {
  if (named("AT_SPI_BUS_ADDRESS") || named("DBUS_SESSION_BUS_ADDRESS") || sessionSocket()) return true;
  return namedOnScreen && namedOnScreen();
}

}  // namespace a11y
