#include "platform/PlatformApp.h"

#include <GLFW/glfw3.h>
#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/PlatformWindow.h"

// Last: Xlib defines macros (None, Status, Success) that other headers use as names.
#include <X11/Xlib.h>

namespace {

std::atomic<bool> gTerminate{false};
volatile std::sig_atomic_t gSignalled = 0;

void onSignal(int) {
  gSignalled = 1;
}

// How long one round of the event loop may sleep: a signal is noticed
// within this time (a signal handler may not wake GLFW itself).
constexpr double kEventWaitSeconds = 0.1;

// The X server went away (killed, session ended). Xlib's own answer is exit(),
// which runs the static destructors while the display thread is still inside
// Xlib waiting for a lock the exiting thread holds: the process would hang.
// Nothing can be drawn any more and everything the user saved is already on
// disk, so the process ends at once. Only async-signal-safe calls here: Xlib
// may call this from any thread, with its own locks held.
int onDisplayLost(Display*) {
  static const char kMessage[] = ": the display connection was lost; quitting\n";
  const char* name = program_invocation_short_name;
  ssize_t ignored = write(2, name, std::strlen(name));
  ignored = write(2, kMessage, sizeof(kMessage) - 1);
  (void)ignored;
  _exit(1);
}

}  // namespace

PlatformApp::~PlatformApp() {
  if (initialized_) glfwTerminate();
}

bool PlatformApp::Init(std::string* error) {
  if (initialized_) return true;
  if (!glfwInit()) {
    if (error) {
      const char* why = nullptr;
      glfwGetError(&why);
      *error = std::string("cannot open the display") + (why ? std::string(": ") + why : "");
    }
    return false;
  }
  XSetIOErrorHandler(&onDisplayLost);
  initialized_ = true;
  return true;
}

void PlatformApp::PumpEvents(PlatformWindow& window, double timeoutSeconds) {
  if (timeoutSeconds > 0)
    glfwWaitEventsTimeout(timeoutSeconds);
  else
    glfwPollEvents();
  window.AfterEvents();
}

void PlatformApp::Run(PlatformWindow& window) {
  while (!window.ShouldClose() && !TerminateRequested()) PumpEvents(window, kEventWaitSeconds);
}

void PlatformApp::Terminate() {
  gTerminate = true;
  glfwPostEmptyEvent();
}

bool PlatformApp::TerminateRequested() {
  return gTerminate || gSignalled;
}

void PlatformApp::InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = &onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}
