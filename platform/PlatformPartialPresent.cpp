#include "platform/PlatformPartialPresent.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

// GLFW's native accessors, declared here: its native header pulls in X
// extension headers (RandR) that nothing else here needs.
extern "C" {
Display* glfwGetX11Display(void);
unsigned long glfwGetGLXWindow(GLFWwindow* window);
}

#include <algorithm>

void PlatformPartialPresent::Bind(GLFWwindow* window) {
  Unbind();
  if (!window) return;
  if (!glfwExtensionSupported("GLX_MESA_copy_sub_buffer")) return;
  Display* display = glfwGetX11Display();
  const unsigned long drawable = glfwGetGLXWindow(window);
  auto fn = reinterpret_cast<CopySubBuffer>(glfwGetProcAddress("glXCopySubBufferMESA"));
  if (!display || !drawable || !fn) return;
  display_ = display;
  drawable_ = drawable;
  copy_ = fn;
  exposed_.store(true, std::memory_order_release);
}

void PlatformPartialPresent::Unbind() {
  copy_ = nullptr;
  display_ = nullptr;
  drawable_ = 0;
}

bool PlatformPartialPresent::Present(const int* rects, int count, int frameWidth, int frameHeight) {
  if (!copy_ || frameWidth <= 0 || frameHeight <= 0) return false;
  if (exposed_.exchange(false, std::memory_order_acq_rel)) {
    copy_(display_, drawable_, 0, 0, frameWidth, frameHeight);
  } else {
    for (int i = 0; i < count; ++i) {
      const int* r = rects + 4 * i;
      const int x0 = std::max(0, r[0]), y0 = std::max(0, r[1]);
      const int x1 = std::min(frameWidth, r[0] + r[2]), y1 = std::min(frameHeight, r[1] + r[3]);
      if (x1 > x0 && y1 > y0) copy_(display_, drawable_, x0, y0, x1 - x0, y1 - y0);
    }
  }
  // A swap goes out at once; the copies must too, not with the next event.
  XFlush(static_cast<Display*>(display_));
  return true;
}
