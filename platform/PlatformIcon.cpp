/*
 * Loads one PNG per listed size from the resource folder and hands all that were usable to GLFW in
 * a single call. Each picture goes through topDownRgba, which turns VBitmap's rows into the layout
 * GLFW reads, and the results stay in one list until GLFW has taken them.
 */
#include "platform/PlatformIcon.h"

#include <GLFW/glfw3.h>

#include <vector>

#include "base/VBitmap.h"
#include "platform/PlatformWindow.h"

namespace {

// GLFW wants RGBA rows from the top; VBitmap keeps them from the bottom and
// may have no alpha.
std::vector<unsigned char> topDownRgba(const VBitmap& b) {
  const int w = b.Width(), h = b.Height(), px = b.Depth() / 8;
  std::vector<unsigned char> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const unsigned char* in = b.Bits();
  for (int y = 0; y < h; ++y) {
    // The row order is flipped here: with h = 16, y = 0 reads stored row 15 and y = 15 reads row
    // 0. Stored rows are taken as packed, w * px bytes apart.
    const unsigned char* row = in + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * px;
    unsigned char* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      dst[4 * x + 0] = row[px * x + 0];
      dst[4 * x + 1] = row[px * x + 1];
      dst[4 * x + 2] = row[px * x + 2];
      dst[4 * x + 3] = px == 4 ? row[px * x + 3] : 255;
    }
  }
  return out;
}

}  // namespace

bool platform_set_window_icon(PlatformWindow& window, const std::string& resourceDir, std::string* error) {
  if (!window.Handle()) {
    if (error) *error = "no window for the icon";
    return false;
  }
  struct Icon {
    int size;
    std::vector<unsigned char> rgba;
  };
  std::vector<Icon> icons;
  for (int size : kPlatformIconSizes) {
    VBitmap b;
    const std::string path = resourceDir + "icons/oxa-remote-" + std::to_string(size) + ".png";
    if (!b.Load(path) || b.Width() != size || b.Height() != size) continue;
    icons.push_back({size, topDownRgba(b)});
  }
  if (icons.empty()) {
    if (error) *error = "no window icon under " + resourceDir + "icons/";
    return false;
  }
  std::vector<GLFWimage> images;
  // These entries only point into the pixel vectors, so icons must stay alive and unchanged until
  // glfwSetWindowIcon returns; GLFW copies the pixels before that.
  for (Icon& icon : icons) images.push_back(GLFWimage{icon.size, icon.size, icon.rgba.data()});
  glfwSetWindowIcon(window.Handle(), static_cast<int>(images.size()), images.data());
  return true;
}
