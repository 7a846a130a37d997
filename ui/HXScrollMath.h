// Pure arithmetic of scrolling: scroll limits, the scroll indicator's thumb shape
// and the release sweep. Kept apart from the windows so it can be checked number
// by number without a GL context.
#pragma once

namespace hxscroll {

// Scene units per pixel of a scroller `height` pixels tall (1 before the height
// is known, so a zero-height scroller never divides by zero).
float UnitsPerPixel(int height);

// Lowest camera y of content `extent` pixels tall in a scroller `height` pixels
// tall: negative when the content is taller, else 0 (the highest is 0).
float LowestCameraY(int extent, int height);

// Indicator range: how many pixels the content can scroll.
int Range(int extent, int height);

// Shape of the indicator's thumb for an indicator `height` pixels tall, content
// that scrolls `range` pixels and a skin part `partHeight` pixels tall.
struct Thumb {
  float l = 0;  // half the part's height in indicator units
  float o = 0;  // stretched middle, half length
  float halfLength = 0;
  float step = 0;  // thumb movement per scrolled pixel, scene units
  float a = 0;     // cap offset
};
Thumb ThumbShape(int height, int range, int partHeight);

// Thumb offset for a scroll value.
inline float ThumbOffset(const Thumb& t, int value) {
  return 1.0f - value * t.step - t.halfLength;
}

// How far (in scene units) a release keeps the content moving: (current −
// previous position) × factor × u, or 0 when the last step was not above the
// threshold.
float SweepDistance(int current, int previous, int threshold, int factor, float u);

// A sweep that leaves [lowest − over, over] is cut short: over =
// 0.0625 × (extent + sweepOver) × u.
float SweepOvershoot(int extent, int sweepOver, float u);

}  // namespace hxscroll
