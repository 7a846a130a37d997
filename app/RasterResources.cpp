#include "app/RasterResources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const std::vector<std::string>& RasterRequiredResources() {
  // The names the shell, the windows and the menu open (see HXDEF for the
  // switch to the "_big" set on tall stages).
  static const std::vector<std::string> names = {
      "Helvetica.ttf",
      "HelveticaBold.ttf",
      "func.xml",
      "func_big.xml",
      "icons_func.vpg",
      "icons_func_big.vpg",
      "win.xml",
      "win_big.xml",
      "win_elements.vpg",
      "win_elements_big.vpg",
      "icons_menu_up.vpg",
      "icons_menu_up_big.vpg",
      "icons_menu_down.vpg",
      "icons_menu_down_big.vpg",
      "menu_return.vpg",
      "menu_return_big.vpg",
      "settings.vpg",
      "settings_big.vpg",
      "keyboard.xml",
      "keyboard_gfx.xml",
      "keyboard_gfx_big.xml",
      "keyboard.vpg",
      "keyboard_big.vpg",
      "rgb.xml",
      "rgb.vpg",
      "spectrum.vpg",
      "fondo.vpg",
      "oxa.vpg",
      "obrin.vpg",
      "gray-button.vpg",
      "dark-button.vpg",
      "demo.xml",
  };
  return names;
}

namespace {

// Why `path` cannot serve as a resource, or empty when it can: a regular file
// that opens for reading and is not empty.
std::string unusable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "is missing" : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "is not a file";
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::string("cannot be read (") + std::strerror(errno) + ")";
  const int c = std::fgetc(f);
  std::fclose(f);
  if (c == EOF) return "is empty";
  return std::string();
}

// How to get the resources back: a build tree (the resource folder sits
// beside its CMakeCache.txt) is rebuilt, anything else reinstalled.
std::string remedy(const std::string& dataDir) {
  std::string root = dataDir;
  while (!root.empty() && root.back() == '/') root.pop_back();
  const size_t cut = root.rfind('/');
  root = cut == std::string::npos ? std::string(".") : root.substr(0, cut);
  if (root.empty()) root = "/";
  if (access((root + "/CMakeCache.txt").c_str(), F_OK) == 0)
    return "build the resources with: cmake --build " + root + " --target oxa_skin";
  return "reinstall oxa-remote (the package or cmake --install) to restore its resources";
}

}  // namespace

bool CheckRasterResources(const std::string& dataDir, std::string* line) {
  for (const std::string& name : RasterRequiredResources()) {
    const std::string path = dataDir + name;
    const std::string why = unusable(path);
    if (why.empty()) continue;
    if (line) *line = "resource " + path + " " + why + "; " + remedy(dataDir);
    return false;
  }
  return true;
}
