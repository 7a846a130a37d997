#pragma once
// A value that runs from a start point to an end point over a duration,
// shaped by an easing curve. Animations are polled: the drawing code asks
// GetPoint() every frame. When the duration has passed, the first GetPoint()
// stops the animation, calls the end event and returns the end point; later
// calls return 0, so callers check Playing() first and keep the end value.
//
// The forms taking `now` take that clock value (VTime::Time() milliseconds,
// the monotonic clock, or a test's own clock); the others read VTime::Time().
#include <cstdint>

#include "base/vBezier2D.h"

class vAnimation;
typedef void (*vAnimationEndEvent)(vAnimation* animation, float end, void* user);

class vAnimation {
 public:
  vAnimation() = default;
  vAnimation(const vAnimation& other);
  vAnimation& operator=(const vAnimation& other);
  ~vAnimation();

  // Animations playing in the whole process: while any plays, the display
  // loop draws every frame (see VRedraw).
  static int PlayingCount();

  void SetSlope(float x1, float y1, float x2, float y2) { curve_.SetSlope(x1, y1, x2, y2); }
  void SetPoints(float start, float end) {
    start_ = start;
    end_ = end;
  }
  void SetDuration(unsigned ms) { duration_ = ms; }
  void SetEndEvent(vAnimationEndEvent event, void* user) {
    endEvent_ = event;
    endUser_ = user;
  }

  void Start();
  void Start(uint32_t now);
  // Stops without the end event.
  void Stop() {
    setPlaying(false);
    startTime_ = 0;
  }
  bool Playing() const { return playing_; }
  float GetPoint();
  float GetPoint(uint32_t now);

 private:
  void setPlaying(bool playing);

  vBezier2D curve_;
  uint32_t startTime_ = 0;
  // Kept apart from the start time, so that a clock reading of exactly 0
  // (once every 49.7 days) still starts the animation.
  bool playing_ = false;
  float start_ = 0.0f;
  float end_ = 0.0f;
  unsigned duration_ = 0;
  vAnimationEndEvent endEvent_ = nullptr;
  void* endUser_ = nullptr;
};
