/*
 * Loads four DPMS functions from libXext at run time and uses them to force the monitor's power
 * level on GLFW's X display. The function table is filled once and shared by later calls, and a
 * failed load is remembered, not retried.
 */
#include "platform/PlatformDpms.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

// GLFW's native accessor, declared here (see PlatformPartialPresent.cpp).
extern "C" Display* glfwGetX11Display(void);

namespace {

// DPMSModeOn and DPMSModeOff of <X11/extensions/dpms.h>.
constexpr unsigned short kModeOn = 0, kModeOff = 3;

struct Dpms {
  int (*query)(Display*, int*, int*) = nullptr;
  int (*capable)(Display*) = nullptr;
  int (*enable)(Display*) = nullptr;
  int (*force)(Display*, unsigned short) = nullptr;
  bool loaded = false;
};

Dpms& api() {
  static Dpms d = [] {
    Dpms a;
    if (void* h = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL)) {
      a.query = reinterpret_cast<int (*)(Display*, int*, int*)>(dlsym(h, "DPMSQueryExtension"));
      a.capable = reinterpret_cast<int (*)(Display*)>(dlsym(h, "DPMSCapable"));
      a.enable = reinterpret_cast<int (*)(Display*)>(dlsym(h, "DPMSEnable"));
      a.force = reinterpret_cast<int (*)(Display*, unsigned short)>(dlsym(h, "DPMSForceLevel"));
      // One missing symbol rules out the whole set, so a caller tests this flag alone before
      // calling through the pointers.
      a.loaded = a.query && a.capable && a.enable && a.force;
    }
    return a;
  }();
  return d;
}

}  // namespace

bool PlatformDpmsSetOff(bool off) {
  Display* display = glfwGetX11Display();
  Dpms& d = api();
  if (!display || !d.loaded) return false;
  int event = 0, error = 0;
  if (!d.query(display, &event, &error) || !d.capable(display)) return false;
  // The server refuses a forced level while DPMS is disabled, so enabling goes ahead of the force.
  if (off) d.enable(display);
  d.force(display, off ? kModeOff : kModeOn);
  XFlush(display);
  return true;
}
