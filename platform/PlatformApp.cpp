#include "platform/PlatformApp.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <csignal>

#include "platform/PlatformWindow.h"

namespace {

std::atomic<bool> gTerminate{false};
volatile std::sig_atomic_t gSignalled = 0;

void onSignal(int) { gSignalled = 1; }

// How long one round of the event loop may sleep: a signal is noticed
// within this time (a signal handler may not wake GLFW itself).
constexpr double kEventWaitSeconds = 0.1;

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

bool PlatformApp::TerminateRequested() { return gTerminate || gSignalled; }

void PlatformApp::InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = &onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}
