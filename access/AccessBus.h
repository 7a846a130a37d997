// AccessBus — the accessibility thread: the program's side of the AT-SPI
// protocol on the accessibility bus, over GDBus, on a GLib main context of its
// own.
//
// It watches the desktop's accessibility switch (org.a11y.Status IsEnabled or
// ScreenReaderEnabled on the session bus). While the switch is off nothing
// more happens: no accessibility bus is asked for, no tree is built. Once it
// is on, the thread connects to the accessibility bus (org.a11y.Bus
// GetAddress), serves the tree under /org/a11y/atspi/accessible, embeds the
// application in the registry (org.a11y.atspi.Socket Embed) and asks the
// display thread for trees (Hooks::wantTrees). Every question is answered
// from the last tree published; each newly published tree is compared with
// the one before and the differences go out as events.
//
// Actions and value changes are handed to the display thread
// (Hooks::perform): the answer to the caller never waits for them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "access/AccessBuild.h"
#include "access/AccessTree.h"

namespace a11y {

class AccessBus {
 public:
  struct Hooks {
    // The switch turned on (true) or off: the display thread starts or stops
    // publishing trees. Called on the accessibility thread.
    std::function<void(bool)> wantTrees;
    // Acts on a node as its action `action` does, or sets its value (when
    // `setValue`). Called on the accessibility thread; hands over.
    std::function<void(const AccessNode& node, int action, bool setValue, double value)> perform;
    // The window's top-left corner on the screen, for extents in screen
    // coordinates; false when it is not known (they are then the window's).
    std::function<bool(int& x, int& y)> windowOrigin;
  };

  AccessBus(AccessNames names, Hooks hooks);
  ~AccessBus();
  AccessBus(const AccessBus&) = delete;
  AccessBus& operator=(const AccessBus&) = delete;

  // Starts the thread (nothing when it runs). Any thread.
  void Start();
  // Ends and joins it. Any thread but the accessibility thread.
  void Stop();
  // The tree now; the thread takes the newest one when it wakes. Any thread.
  void Publish(AccessTree tree);
  // Whether the application is embedded in the registry now.
  bool Embedded() const { return embedded_.load(); }

  struct State;  // the thread's own (AccessBus.cpp)

 private:
  void run();

  AccessNames names_;
  Hooks hooks_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> embedded_{false};
  std::mutex lock_;  // guards the two below
  std::unique_ptr<AccessTree> pending_;
  void* context_ = nullptr;  // the thread's GMainContext, while it runs (under lock_)
};

}  // namespace a11y
