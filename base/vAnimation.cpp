#include "base/vAnimation.h"

#include <atomic>

#include "base/VRedraw.h"
#include "base/VTime.h"

namespace {
std::atomic<int> gPlaying{0};
}

vAnimation::vAnimation(const vAnimation& other) {
  *this = other;
}

vAnimation& vAnimation::operator=(const vAnimation& other) {
  if (this == &other) return *this;
  curve_ = other.curve_;
  startTime_ = other.startTime_;
  start_ = other.start_;
  end_ = other.end_;
  duration_ = other.duration_;
  endEvent_ = other.endEvent_;
  endUser_ = other.endUser_;
  setPlaying(other.playing_);
  return *this;
}

vAnimation::~vAnimation() {
  setPlaying(false);
}

int vAnimation::PlayingCount() {
  return gPlaying.load(std::memory_order_acquire);
}

void vAnimation::setPlaying(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  gPlaying.fetch_add(playing ? 1 : -1, std::memory_order_acq_rel);
  // The first frame of an animation started from an event is drawn at once.
  if (playing) VRedraw::RequestFrame();
}

void vAnimation::Start() {
  Start(VTime::Time());
}

void vAnimation::Start(uint32_t now) {
  startTime_ = now;
  setPlaying(true);
}

float vAnimation::GetPoint() {
  return playing_ ? GetPoint(VTime::Time()) : 0.0f;
}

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
