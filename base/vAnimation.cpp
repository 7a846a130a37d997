#include "base/vAnimation.h"

#include "base/VTime.h"

void vAnimation::Start() { Start(VTime::Time()); }

void vAnimation::Start(uint32_t now) {
  startTime_ = now;
  playing_ = true;
}

float vAnimation::GetPoint() { return playing_ ? GetPoint(VTime::Time()) : 0.0f; }

float vAnimation::GetPoint(uint32_t now) {
  if (!playing_) return 0.0f;
  const uint32_t elapsed = VTime::Since(startTime_, now);  // correct across the wrap
  const float progress = duration_ == 0 ? 1.0f : float(elapsed) / float(duration_);
  if (progress >= 1.0f) {
    // Stopped before the event, which may set this animation up and start it
    // again; the caller still gets the point that was reached.
    const float reached = end_;
    Stop();
    if (endEvent_) endEvent_(this, reached, endUser_);
    return reached;
  }
  return start_ + (end_ - start_) * curve_.GetY(progress);
}
