// GLStats — what the display thread has drawn: draw calls, off-screen targets
// rendered, pixels cleared and video pixels uploaded, counted as it goes.
//
// Plain integers, bumped by the drawing code on the display thread, always
// compiled in (one add each). Read them on the UI thread (inside posted work,
// or on a test's thread that plays the UI thread) or with the loop stopped.
// Benchmarks and tests take a snapshot before and after what they measure and
// look at the difference (Since).
//
// Pixels drawn by the draw calls themselves are not counted here: that needs
// the GL's own sample count (an occlusion query), which a benchmark can wrap
// around a frame; see bench/ui/RowWindowBench.h.
#pragma once

#include <cstdint>

namespace GLStats {

struct Counts {
  uint64_t drawCalls = 0;        // glDrawArrays / glDrawElements of every mesh
  uint64_t targetRenders = 0;    // off-screen windows rendered into their target
  uint64_t targetPixels = 0;     // ...and the pixels of those targets
  uint64_t clears = 0;           // glClear of the screen or of a target
  uint64_t clearedPixels = 0;    // ...and the pixels they cleared
  uint64_t uploads = 0;          // video frames written into a texture
  uint64_t uploadedPixels = 0;   // ...and their pixels
  uint64_t repaints = 0;         // frames that repainted part of the stage (partial redraw)
  uint64_t repaintedPixels = 0;  // ...and the pixels of the rectangles they repainted
  uint64_t presents = 0;         // frames shown by parts, without a swap
  uint64_t presentedPixels = 0;  // ...and the pixels copied to the screen
};

// The counts so far (display thread).
Counts& Current();
// `now` minus `before`, field by field.
Counts Since(const Counts& before, const Counts& now);

inline void DrawCall() {
  ++Current().drawCalls;
}
inline void TargetRender(uint64_t pixels) {
  Counts& c = Current();
  ++c.targetRenders;
  c.targetPixels += pixels;
}
inline void Clear(uint64_t pixels) {
  Counts& c = Current();
  ++c.clears;
  c.clearedPixels += pixels;
}
inline void Repaint(uint64_t pixels) {
  Counts& c = Current();
  ++c.repaints;
  c.repaintedPixels += pixels;
}
inline void Present(uint64_t pixels) {
  Counts& c = Current();
  ++c.presents;
  c.presentedPixels += pixels;
}
inline void Upload(uint64_t pixels) {
  Counts& c = Current();
  ++c.uploads;
  c.uploadedPixels += pixels;
}

}  // namespace GLStats
