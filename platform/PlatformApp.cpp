#include "platform/PlatformApp.h"

#include <GLFW/glfw3.h>
#include <errno.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include "platform/PlatformWindow.h"

// Last: Xlib defines macros (None, Status, Success) that other headers use as names.
#include <X11/Xlib.h>

namespace {

std::atomic<bool> gTerminate{false};
std::atomic<bool> gSignalled{false};
std::atomic<bool> gWatchStopping{false};

// Whether GLFW is up (from Init to glfwTerminate): only then may another
// thread post it an empty event.
std::mutex gGlfwLock;
bool gGlfwUp = false;

void wakeEventLoop() {
  std::lock_guard<std::mutex> lock(gGlfwLock);
  if (gGlfwUp) glfwPostEmptyEvent();
}

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Only for a thread that did not block the signals (one started before the
// watch): the request is noted, and seen at the event loop's next wake-up.
void onSignal(int) {
  gSignalled = true;
}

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
  if (!initialized_) return;
  {
    std::lock_guard<std::mutex> lock(gGlfwLock);
    gGlfwUp = false;
  }
  glfwTerminate();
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
  {
    std::lock_guard<std::mutex> lock(gGlfwLock);
    gGlfwUp = true;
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
  // No time-out: input, another thread's request (Terminate, full screen,
  // focus) and a signal (PlatformSignalWatch) each post an event. One posted
  // between the test and the wait is kept, not lost.
  while (!window.ShouldClose() && !TerminateRequested()) {
    glfwWaitEvents();
    window.AfterEvents();
  }
}

void PlatformApp::Terminate() {
  gTerminate = true;
  wakeEventLoop();
}

bool PlatformApp::TerminateRequested() {
  return gTerminate || gSignalled;
}

PlatformSignalWatch::PlatformSignalWatch() {
  struct sigaction sa {};
  sa.sa_handler = &onSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  const sigset_t set = watchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  gWatchStopping = false;
  thread_ = std::thread([set] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) continue;
      if (gWatchStopping) return;
      gSignalled = true;
      wakeEventLoop();
    }
  });
}

PlatformSignalWatch::~PlatformSignalWatch() {
  if (!thread_.joinable()) return;
  gWatchStopping = true;
  // The watch's own thread takes this one (it is blocked everywhere else).
  pthread_kill(thread_.native_handle(), SIGHUP);
  thread_.join();
}
