#include "model/vglobe.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/VLog.h"

namespace vglobe {

char gprg[kPathSize];
char gprgdir[kPathSize];
char gwork[kPathSize];
char gdata[kPathSize];
std::atomic<bool> gdemo{false};

namespace {

bool gConfigDirChosen = false;

const char* const kConfigFolder = "oxa-remote";

// Copies `value` into a path buffer when it fits (with its terminator).
bool fits(const std::string& value, const char* what, std::string* error) {
  if (value.size() < static_cast<size_t>(kPathSize)) return true;
  if (error)
    *error = std::string(what) + " is too long (" + std::to_string(value.size()) + " bytes, at most " +
             std::to_string(kPathSize - 1) + "): " + value;
  return false;
}

void store(char* buffer, const std::string& value) {
  std::memcpy(buffer, value.c_str(), value.size() + 1);
}

// The directory part of `path` (before its last "/"), resolved to an absolute
// path without symbolic links; the running executable when `path` has none.
bool programFolder(const std::string& path, std::string* dir, std::string* error) {
  std::string raw;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) {
      if (error) *error = "cannot find the program's folder for " + path;
      return false;
    }
    exe[n] = '\0';
    raw = exe;
    raw = raw.substr(0, raw.rfind('/'));
  } else {
    raw = path.substr(0, slash);
  }
  if (raw.empty()) raw = "/";
  if (raw.size() >= PATH_MAX) {
    if (error) *error = "the program's folder is too long: " + raw;
    return false;
  }
  char resolved[PATH_MAX];
  if (!realpath(raw.c_str(), resolved)) {
    if (error) *error = "cannot resolve the program's folder " + raw + ": " + std::strerror(errno);
    return false;
  }
  *dir = resolved;
  return true;
}

bool makeFolder(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  return false;
}

// Makes every missing folder of an absolute path (~/.local/state may not
// exist on a fresh account).
bool makeFolders(const std::string& dir) {
  for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1))
    if (!makeFolder(dir.substr(0, at))) return false;
  return makeFolder(dir);
}

}  // namespace

void Init() {
  gConfigDirChosen = false;
  std::memset(gprg, 0, sizeof(gprg));
  std::memset(gprgdir, 0, sizeof(gprgdir));
  std::memset(gwork, 0, sizeof(gwork));
  std::memset(gdata, 0, sizeof(gdata));
}

bool IsBuildTree(const std::string& programDir) {
  std::string dir = programDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const size_t cut = dir.rfind('/');
  if (cut == std::string::npos) return false;
  const std::string root = cut == 0 ? std::string("/") : dir.substr(0, cut);
  return access((root + "/CMakeCache.txt").c_str(), F_OK) == 0;
}

namespace {

// <$VAR or $HOME/fallback>/oxa-remote/, made on demand; empty when there is
// no usable base (a relative $VAR is ignored, as the XDG rules say).
std::string userFolder(const char* var, const char* homeFallback) {
  std::string base;
  const char* xdg = std::getenv(var);
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return std::string();
    base = std::string(home) + homeFallback;
  }
  if (!makeFolders(base)) return std::string();
  std::string dir = base + "/" + kConfigFolder + "/";
  if (!makeFolder(dir)) return std::string();
  return dir;
}

// A program run from its build tree keeps its files beside itself (where
// developers and the tests look); an installed one never writes there.
bool besideProgram(const std::string& programDir) {
  return IsBuildTree(programDir) && access(programDir.c_str(), W_OK) == 0;
}

}  // namespace

std::string WorkFolderFor(const std::string& programDir) {
  if (besideProgram(programDir)) return programDir;
  return userFolder("XDG_CONFIG_HOME", "/.config");
}

std::string StateFolderFor(const std::string& programDir) {
  if (besideProgram(programDir)) return programDir;
  return userFolder("XDG_STATE_HOME", "/.local/state");
}

std::string LogFileFor(const std::string& programDir) {
  const std::string dir = StateFolderFor(programDir);
  return dir.empty() ? dir : dir + vlog::kFileName;
}

bool SetPaths(const char* argv0, std::string* error) {
  Init();
  const std::string prg = argv0 ? argv0 : "";
  if (!fits(prg, "the program path", error)) return false;

  std::string dir;
  if (!programFolder(prg, &dir, error)) return false;
  // The resource folder is the program folder's parent + "/Resources/".
  const size_t cut = dir.rfind('/');
  const std::string data = (cut == std::string::npos ? std::string() : dir.substr(0, cut)) + "/Resources/";
  if (dir.back() != '/') dir += '/';
  if (!fits(dir, "the program's folder", error)) return false;
  if (!fits(data, "the resource folder", error)) return false;

  std::string work = WorkFolderFor(dir);
  if (work.empty()) work = dir;  // saving will then report its own error
  if (!fits(work, "the settings folder", error)) return false;

  store(gprg, prg);
  store(gprgdir, dir);
  store(gwork, work);
  store(gdata, data);
  return true;
}

bool UseConfigDir(const std::string& dir, std::string* error) {
  if (dir.empty()) {
    if (error) *error = "the configuration folder is empty";
    return false;
  }
  std::string abs = dir;
  if (abs[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd))) {
      if (error) *error = "cannot resolve the configuration folder " + dir + ": " + std::strerror(errno);
      return false;
    }
    abs = std::string(cwd) + "/" + abs;
  }
  while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
  if (!makeFolders(abs)) {
    if (error) *error = "cannot use the configuration folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  char resolved[PATH_MAX];
  if (!realpath(abs.c_str(), resolved)) {
    if (error) *error = "cannot resolve the configuration folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  std::string work = resolved;
  if (work.back() != '/') work += '/';
  if (!fits(work, "the configuration folder", error)) return false;
  store(gwork, work);
  gConfigDirChosen = true;
  return true;
}

std::string LogFile() {
  if (gConfigDirChosen) return std::string(gwork) + vlog::kFileName;
  return LogFileFor(gprgdir);
}

}  // namespace vglobe
