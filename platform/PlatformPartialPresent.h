// PlatformPartialPresent — shows parts of a window's back buffer without a
// swap, where the window system can (GLX_MESA_copy_sub_buffer on X11).
//
// A frame that changed a small part of the window is presented by copying
// that part alone: the back buffer keeps the whole frame, so the next frame
// draws over it and nothing has to be kept or copied back elsewhere. On a
// software renderer the full swap of a panel-sized window costs as much as
// drawing a camera's picture, so this halves what a playing camera costs.
//
// Whether the copies really reach the window is found out on the window
// itself, with the first frames copied: the window's pixels where the copy
// goes are read back from the X server before and after it and compared with
// the back buffer, which must still hold the frame afterwards. Where the
// copy does not show (or leaves the back buffer changed), presentation by
// parts is given up for the window and every frame is swapped whole; the
// frame's own repaint stays limited to what changed. A frame that differs
// nowhere from what the window shows proves nothing: the test waits for the
// next. OXA_PRESENT_PROBE=pass or =fail takes the given outcome instead of
// measuring (for tests).
//
// Threads: Bind() and Present() on the thread the window's context is
// current on; MarkExposed() from any thread (the platform's event loop).
#pragma once

#include <atomic>

struct GLFWwindow;

class PlatformPartialPresent {
 public:
  // What the test of the copies found.
  enum class Probe { kNotYet, kShown, kNotShown };

  // Looks the extension up for the window's context, current on the calling
  // thread. Without it (another window system, another driver) Available()
  // stays false and frames are swapped whole, as they are once the test
  // found that the copies do not show.
  void Bind(GLFWwindow* window);
  void Unbind();
  bool Available() const { return copy_ != nullptr; }
  Probe Probed() const { return probe_; }

  // Copies `count` rectangles (x, y, width, height; pixels from the window's
  // bottom-left, as GL counts) of a frame drawn at `frameWidth` x
  // `frameHeight` (the back buffer's size: nothing beyond it is copied) to
  // the screen. After the window system lost what it showed (MarkExposed),
  // the whole frame is copied once. False when it cannot present: the caller
  // swaps.
  bool Present(const int* rects, int count, int frameWidth, int frameHeight);

  // The window system no longer shows the last frame (uncovered, mapped).
  void MarkExposed() { exposed_.store(true, std::memory_order_release); }
  // A whole frame is about to be shown (a swap).
  void MarkShownWhole() { exposed_.store(false, std::memory_order_release); }

 private:
  typedef void (*CopySubBuffer)(void* display, unsigned long drawable, int x, int y, int width, int height);
  // The rectangles copied while their arrival on the window is checked;
  // false when they did not show (the caller swaps).
  bool copyAndCheck(const int* rects, int count, int frameWidth, int frameHeight);
  void copy(const int* rects, int count, int frameWidth, int frameHeight);

  CopySubBuffer copy_ = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;  // the GLX drawable the copies go to
  unsigned long xwindow_ = 0;   // the X window, read back from the server
  std::atomic<bool> exposed_{true};
  Probe probe_ = Probe::kNotYet;
  int undecided_ = 0;  // frames that could not tell
};
