// AccessBridge — the program's accessibility, as the shell starts it: the
// accessibility thread (AccessBus.h), and on the display thread the trees it
// is given and the actions it asks for.
//
// While no assistive technology listens (the desktop's switch is off) the
// display thread does nothing for it: FrameDrawn returns at once. While one
// listens, a frame that was drawn (something changed) brings a new tree a
// short while after it, so a burst of frames costs one tree.
#pragma once

#include <functional>
#include <string>

#include "access/AccessBuild.h"

namespace a11y {

struct BridgeSetup {
  AccessNames names;
  Classifier shell = nullptr;  // the shell's windows
  // The window's top-left corner on the screen (any thread); may be empty.
  std::function<bool(int& x, int& y)> windowOrigin;
  // Whether the display server names an accessibility bus (main thread); may
  // be empty. See AccessReach.h.
  std::function<bool()> busOnScreen;
};

// Starts the accessibility thread, where a bus can be reached at all
// (AccessReach.h); elsewhere nothing is started. Main thread, once the display
// loop runs.
void Start(BridgeSetup setup);
// Ends it (before the display loop stops). Main thread.
void Stop();
// A frame was drawn. Display thread.
void FrameDrawn();
// Whether trees are being built now (an assistive technology listens).
bool Listening();
// The longest a change waits before it reaches the tree (ms).
constexpr unsigned kTreeDelayMs = 40;

}  // namespace a11y
