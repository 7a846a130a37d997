// PlatformApp — the process's link to the desktop (GLFW): initialisation,
// the event loop on the main thread (the event thread) and termination.
//
// One PlatformApp lives in main() for the whole run; windows are created
// while it exists. Run() dispatches platform events until the window is
// closed, Terminate() is called (from any thread) or the process gets
// SIGINT/SIGTERM/SIGHUP, so that every way out goes through the same clean
// shutdown. Between events the main thread sleeps: whatever wants it awake
// (another thread's request, a signal) posts an empty event.
#pragma once

#include <string>
#include <thread>

class PlatformWindow;

class PlatformApp {
 public:
  PlatformApp() = default;
  ~PlatformApp();
  PlatformApp(const PlatformApp&) = delete;
  PlatformApp& operator=(const PlatformApp&) = delete;

  // Initialises GLFW (needs a display). False with a message in `error`.
  bool Init(std::string* error);
  bool Initialized() const { return initialized_; }

  // Dispatches events on the calling (main) thread until the window should
  // close or termination was asked for.
  void Run(PlatformWindow& window);
  // One round of event dispatch, waiting at most `timeoutSeconds`.
  void PumpEvents(PlatformWindow& window, double timeoutSeconds);

  // Asks the application to terminate; callable from any thread.
  static void Terminate();
  static bool TerminateRequested();

 private:
  bool initialized_ = false;
};

// Turns SIGINT, SIGTERM and SIGHUP into a termination request that wakes the
// sleeping event loop. A signal handler may not call GLFW, so the signals are
// blocked in the thread that makes the watch and in every thread started
// after it (make it first in main(), before any other thread), and a small
// thread of its own takes them with sigwait, asks for termination and posts
// an empty event. Joined when the watch goes.
class PlatformSignalWatch {
 public:
  PlatformSignalWatch();
  ~PlatformSignalWatch();
  PlatformSignalWatch(const PlatformSignalWatch&) = delete;
  PlatformSignalWatch& operator=(const PlatformSignalWatch&) = delete;

 private:
  std::thread thread_;
};
