// PlatformApp — the process's link to the desktop (GLFW): initialisation,
// the event loop on the main thread (the event thread) and termination.
//
// One PlatformApp lives in main() for the whole run; windows are created
// while it exists. Run() dispatches platform events until the window is
// closed, Terminate() is called (from any thread) or the process gets
// SIGINT/SIGTERM, so that every way out goes through the same clean shutdown.
#pragma once

#include <string>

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
  // SIGINT and SIGTERM ask for termination instead of killing the process.
  static void InstallSignalHandlers();

 private:
  bool initialized_ = false;
};
