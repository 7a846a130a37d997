/*
 * Computes scroll limits, thumb shape and sweep lengths from plain numbers, in scene units where
 * the scroller's full height is 2.
 */
#include "ui/HXScrollMath.h"

#include <cstdlib>

namespace hxscroll {

float UnitsPerPixel(int height) {
  return height != 0 ? 2.0f / static_cast<float>(height) : 1.0f;
}

float LowestCameraY(int extent, int height) {
  if (extent <= height) return 0.0f;
  // Content 300 px tall in a 100 px scroller: 200 px × 0.02 gives -4.
  return -UnitsPerPixel(height) * static_cast<float>(extent - height);
}

int Range(int extent, int height) {
  return extent > height ? extent - height : 0;
}

Thumb ThumbShape(int height, int range, int partHeight) {
  Thumb t;
  if (height <= 0) return t;
  const float e = static_cast<float>(height);
  const float p = static_cast<float>(partHeight);
  t.l = p / e;
  // Height minus half the range: 100 and 60 give 70, so the half length is 0.7 and the travel 0.6,
  // just what the thumb leaves free of 2. A g of 0 or less implies a range above 0, so the
  // divisions by range are defined.
  const int g = static_cast<int>((2.0f * e - static_cast<float>(range)) * 0.5f);
  if (g <= 0) {
    // Content at least twice the height: the thumb shrinks to a short cap.
    t.o = 4.0f * t.l + 0.5f * e / static_cast<float>(range);
    t.halfLength = 2.0f * t.l + t.o;
    t.step = (2.0f - 2.0f * t.halfLength) / static_cast<float>(range);
  } else {
    t.o = (static_cast<float>(g) - 2.0f * p) / e;
    t.halfLength = 2.0f * t.l + t.o;
    t.step = 1.0f / e;  // half a pixel per scrolled pixel
  }
  t.a = 0.5f * t.l + 2.0f / e;
  return t;
}

float SweepDistance(int current, int previous, int threshold, int factor, float u) {
  const int step = current - previous;
  if (std::abs(step) <= threshold) return 0.0f;
  // Keeps the sign of the step, so the sweep goes on in the direction of the last movement.
  return static_cast<float>(step * factor) * u;
}

float SweepOvershoot(int extent, int sweepOver, float u) {
  return 0.0625f * static_cast<float>(extent + sweepOver) * u;
}

}  // namespace hxscroll
