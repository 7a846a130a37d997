// HXScroller — the vertical scrolling of a list, a scroll panel or an icon column:
// drag, sweep after a quick release, bounce back when pulled past either end, and
// the wheel (a step per notch, in proportion for a touchpad's fractions).
//
// The scroller never moves its window's children: it computes a camera y and asks
// its host to move the camera there (and to update the scroll indicator). Content
// scrolled up by p pixels puts the camera at y = -p × u, u = 2 / height.
//
// Threads: the display thread only. The pointer handlers and Frame() both run
// there (the thread rule in gl/GLWinMng.h), so the scroll state has no lock.
#pragma once

#include "base/vAnimation.h"

class HXScroller {
 public:
  // What the scrolling window does on the scroller's behalf.
  class Host {
   public:
    virtual ~Host() = default;
    // Move the camera to y (and the indicator to the matching value).
    virtual void ScrollTo(float cameraY) = 0;
    // True when another window holds the pointer capture (a drag must not start).
    virtual bool ScrollCaptureBusy() { return false; }
    virtual void ScrollCapture(bool take) {}
    // A press became a drag: whatever the press armed must not act.
    virtual void ScrollDragStarted() {}
    // The content came to rest: fade the indicator.
    virtual void ScrollRest() {}
  };

  struct Options {
    bool checkCapture = true;  // lists and panels do; the icon column does not
    int touchFactor = 4;       // sweep length per pixel of the last step
    int mouseFactor = 16;
  };

  HXScroller();
  explicit HXScroller(const Options& o);
  HXScroller(const HXScroller&) = delete;
  HXScroller& operator=(const HXScroller&) = delete;

  void SetHost(Host* host) { host_ = host; }
  // Height of the scroller and extent of its content, pixels: sets u and the
  // lowest camera y (the highest is 0).
  void SetGeometry(int height, int extent);
  // Explicit limits (a narrowed icon column has a highest above 0).
  void SetLimits(float lowest, float highest) {
    lowest_ = lowest;
    highest_ = highest;
  }
  // Moves the camera without animation (a new layout, tests).
  void JumpTo(float cameraY);
  // Pixels one wheel notch moves the content (about a third of a row).
  void SetWheelStep(int pixels) { wheelStep_ = pixels; }
  int WheelStep() const { return wheelStep_; }
  // Wheel input: notches, positive up (the content moves down). Within the
  // same bounds as a drag; past an end it overshoots by at most a notch and
  // bounces back. Ignored while the pointer drags the content.
  void Wheel(float notches);
  // Moves so that [top, bottom) (content pixels) is in view, without
  // animation; nothing when it is already (keyboard focus).
  void Reveal(int top, int bottom);
  // Moves to y held within the limits, without animation, and comes to rest
  // (the page keys).
  void MoveTo(float cameraY);

  // Pointer gestures in scroller pixels. Move returns true once the press is a drag.
  void Press(int y);
  bool Move(int y);
  void Release(bool touch);
  // Per frame: advance a bounce or a sweep and move the camera.
  void Frame();
  // Bounce to the nearest limit when the camera is outside [lowest, highest].
  void BounceIntoRange();
  void StopAnimations();

  bool Pressed() const { return pressed_; }
  bool Dragging() const { return dragging_; }
  bool Animating() { return bounce_.Playing() || sweep_.Playing(); }
  float CameraY() const { return cameraY_; }
  float UnitsPerPixel() const { return u_; }
  // The indicator value of a camera y: pixels scrolled.
  int ScrolledPixels(float y) const { return -pixels(y); }
  float Lowest() const { return lowest_; }
  float Highest() const { return highest_; }
  int Extent() const { return extent_; }
  int Height() const { return height_; }
  int CurrentPosition() const { return current_; }
  int PreviousPosition() const { return previous_; }

 private:
  static void _on_end_anim(vAnimation* a, float x, void* user);
  void onEnd(float x);
  void bounce(float from, float to);
  void moveCamera(float y);
  int pixels(float y) const;

  Options opt_;
  Host* host_ = nullptr;
  bool pressed_ = false;
  bool dragging_ = false;
  int pressY_ = 0;
  float u_ = 1.0f;
  float dragStart_ = 0.0f;
  int current_ = 0;
  int previous_ = 0;
  float lowest_ = 0.0f;
  float highest_ = 0.0f;
  int extent_ = 0;
  int height_ = 0;
  int wheelStep_ = 16;
  float cameraY_ = 0.0f;
  // An animation that ends inside GetPoint() is handled after the frame has
  // moved the camera to its end point.
  bool endPending_ = false;
  float endX_ = 0.0f;
  vAnimation bounce_;
  vAnimation sweep_;
};
