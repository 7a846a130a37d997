/*
 * Turns presses, moves, wheel steps and frame ticks into a camera y and passes each new position
 * to the host. A drag follows the pointer; its release starts a bounce when the camera is outside
 * the limits, or a sweep when the last step was large enough. Frame then advances whichever
 * animation plays, and onEnd decides between a further bounce and coming to rest. Limits and scale
 * come from SetGeometry, so it has to run before pixel positions mean anything.
 */
#include "ui/HXScroller.h"

#include <cmath>
#include <cstdlib>

#include "model/HXDEF.h"
#include "ui/HXScrollMath.h"
#include "ui/HXClock.h"

HXScroller::HXScroller() : HXScroller(Options()) {}

HXScroller::HXScroller(const Options& o) : opt_(o) {
  bounce_.SetSlope(0.0f, 0.95f, 0.0f, 0.95f);
  bounce_.SetDuration(static_cast<unsigned>(static_cast<float>(HXDEF::hxanim_time) / 6.0f));
  bounce_.SetEndEvent(_on_end_anim, this);
  sweep_.SetSlope(0.0f, 0.95f, 0.0f, 0.95f);
  sweep_.SetDuration(static_cast<unsigned>(HXDEF::hxsweep_time));
  sweep_.SetEndEvent(_on_end_anim, this);
}

// Whole pixels of a camera offset. Rounded, not truncated: y / u of a whole
// number of pixels may come out a hair below it in floating point, which would
// turn a 6-pixel step into 5 and lose the sweep.
int HXScroller::pixels(float y) const {
  return static_cast<int>(std::lround(y / u_));
}

// Leaves the camera where it is, even if the new limits exclude it; BounceIntoRange or MoveTo
// brings it back.
void HXScroller::SetGeometry(int height, int extent) {
  height_ = height;
  extent_ = extent;
  u_ = hxscroll::UnitsPerPixel(height);
  lowest_ = height != 0 ? hxscroll::LowestCameraY(extent, height) : 0.0f;
  highest_ = 0.0f;
}

void HXScroller::JumpTo(float y) {
  StopAnimations();
  moveCamera(y);
}

void HXScroller::Wheel(float notches) {
  if (pressed_ || dragging_ || notches == 0.0f) return;
  StopAnimations();
  // One wheel step is the most the camera may pass a limit. With a step of 16, half a notch moves
  // 8 px.
  const float over = static_cast<float>(wheelStep_) * u_;
  float y = cameraY_ + notches * static_cast<float>(wheelStep_) * u_;
  if (y > highest_ + over) y = highest_ + over;
  if (y < lowest_ - over) y = lowest_ - over;
  moveCamera(y);
  if (y > highest_ || y < lowest_)
    BounceIntoRange();  // ends at rest through onEnd
  else if (host_)
    host_->ScrollRest();
}

void HXScroller::Reveal(int top, int bottom) {
  if (pressed_ || dragging_) return;
  // Content pixels scrolled now, and the window they show.
  const float scrolled = (highest_ - cameraY_) / u_;
  float target = scrolled;
  if (static_cast<float>(bottom) > scrolled + static_cast<float>(height_))
    target = static_cast<float>(bottom - height_);
  // Tested last so that the top wins when the row is taller than the view: [120, 260) first gives
  // 160, then 120.
  if (static_cast<float>(top) < target) target = static_cast<float>(top);
  if (target == scrolled) return;
  MoveTo(highest_ - target * u_);
}

void HXScroller::MoveTo(float y) {
  if (pressed_ || dragging_) return;
  if (y > highest_) y = highest_;
  if (y < lowest_) y = lowest_;
  JumpTo(y);
  if (host_) host_->ScrollRest();
}

void HXScroller::StopAnimations() {
  // Forgets an end already noted, or the next Frame could act on an animation that has been
  // halted.
  endPending_ = false;
  bounce_.Stop();
  sweep_.Stop();
}

void HXScroller::Press(int y) {
  pressed_ = true;
  pressY_ = y;
  StopAnimations();
  // Equal positions make the last step zero, so a press released without a drag starts no sweep.
  current_ = previous_ = pixels(cameraY_ - highest_);
}

bool HXScroller::Move(int y) {
  // Positive when the pointer has moved up, which lowers the camera y and scrolls the content up.
  const int d = pressY_ - y;
  if (pressed_ && !dragging_ && std::abs(d) > HXDEF::hxmove_threshold) {
    if (opt_.checkCapture && host_ && host_->ScrollCaptureBusy()) return false;  // next move tries again
    dragging_ = true;
    if (host_) host_->ScrollCapture(true);
    // d still counts from the press, so the first drag step also covers the distance used up by
    // the threshold.
    dragStart_ = cameraY_;
    if (host_) host_->ScrollDragStarted();
  }
  if (!dragging_) return false;
  // Both positions are taken anew on each move, so Release judges the speed by the last move
  // alone; a final move without any change in y gives no sweep.
  previous_ = pixels(cameraY_);
  const float ny = dragStart_ - static_cast<float>(d) * u_;
  current_ = pixels(ny);
  moveCamera(ny);
  return true;
}

void HXScroller::Release(bool touch) {
  if (host_) host_->ScrollCapture(false);
  pressed_ = false;
  const bool wasDragging = dragging_;
  dragging_ = false;
  const float y = cameraY_;
  // Checked even without a drag: a press may have halted an animation while the camera was past a
  // limit.
  if (y > highest_) {
    bounce(y, highest_);
  } else if (y < lowest_) {
    bounce(y, lowest_);
  } else {
    // With the default touch factor of 4, a last step of -6 px above the threshold aims 24 px
    // further in the same direction.
    const float sweep = hxscroll::SweepDistance(current_, previous_, HXDEF::hxsweep_threshold,
                                                touch ? opt_.touchFactor : opt_.mouseFactor, u_);
    if (sweep != 0.0f) {
      sweep_.SetPoints(y, y + sweep);
      sweep_.Start(hxclock::Now());
    } else if (wasDragging && host_) {
      host_->ScrollRest();
    }
  }
}

void HXScroller::Frame() {
  float y;
  if (bounce_.Playing()) {
    y = bounce_.GetPoint(hxclock::Now());
  } else if (sweep_.Playing()) {
    y = sweep_.GetPoint(hxclock::Now());
    const float over = hxscroll::SweepOvershoot(extent_, HXDEF::hxsweep_over, u_);
    // Playing is asked again because GetPoint may just have finished the sweep; that case takes
    // the normal end below. A sweep cut short here bounces from y, and the camera follows on the
    // next frame.
    if (sweep_.Playing() && (y > over || y < -over + lowest_)) {
      sweep_.Stop();
      endPending_ = false;
      onEnd(y);
      return;
    }
  } else {
    return;
  }
  moveCamera(y);
  if (endPending_) {
    // Cleared before onEnd, which may start a bounce whose own end has to be noted afresh.
    endPending_ = false;
    onEnd(endX_);
  }
}

void HXScroller::BounceIntoRange() {
  if (cameraY_ > highest_)
    bounce(cameraY_, highest_);
  else if (cameraY_ < lowest_)
    bounce(cameraY_, lowest_);
}

void HXScroller::_on_end_anim(vAnimation*, float x, void* user) {
  HXScroller* s = static_cast<HXScroller*>(user);
  s->endPending_ = true;
  s->endX_ = x;
}

// A sweep may end past a limit yet within the allowed overshoot, so it still needs a bounce; a
// bounce ends on the limit itself and comes to rest.
void HXScroller::onEnd(float x) {
  if (x > highest_)
    bounce(x, highest_);
  else if (x < lowest_)
    bounce(x, lowest_);
  else if (host_)
    host_->ScrollRest();
}

void HXScroller::bounce(float from, float to) {
  // Frame looks at the bounce first, so a sweep left playing would take the camera over again once
  // the bounce ended.
  sweep_.Stop();
  bounce_.SetPoints(from, to);
  bounce_.Start(hxclock::Now());
}

void HXScroller::moveCamera(float y) {
  cameraY_ = y;
  if (host_) host_->ScrollTo(y);
}
