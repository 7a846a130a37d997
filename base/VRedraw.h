// VRedraw — whether the next frame must be drawn.
//
// The display loop keeps its pace but draws and swaps only a frame in which
// something changed or still moves. Whatever changes the picture says so
// here, from any thread:
//   Mark()          — a change made outside the display pass (event thread,
//                     receive thread, workers): window setters, texts, server
//                     values, input. Cheap: one relaxed atomic increment.
//   RequestFrame()  — a change made by the display pass itself that only the
//                     next pass shows (a window created, destroyed or marked
//                     for re-rendering while windows are being drawn).
//   WakeAt(ms)      — a change that comes with time alone (the caret's
//                     blink): draw the first frame at or after `ms`
//                     (VTime::Time() milliseconds, the monotonic clock).
// Running animations (vAnimation) ask for every frame by themselves.
//
// While nothing asks for a frame the display thread sleeps (Sleep): any
// thread's Mark, RequestFrame or WakeAt ends the sleep, and Wake() ends it
// without asking for a frame (input or posted work to run, a timer set, a
// stop).
//
// While the display thread draws a frame (FrameScope), its own Mark() calls
// are ignored: drawing code sets cameras, positions and colours every frame,
// and what it sets is already in the frame being drawn.
#pragma once

#include <cstdint>

namespace VRedraw {

void Mark();
void RequestFrame();
void WakeAt(uint32_t ms);

// Whether a wake-up is waiting to come due. It stays until the frame it asks
// for is drawn, even if whatever asked for it has gone since.
bool WakePending();

// Marks so far (Mark and RequestFrame).
uint64_t Generation();

// The display thread's view: true when the frame starting now must be drawn,
// given the generation it drew last and the clock. Consumes a due wake-up.
bool FrameNeeded(uint64_t drawnGeneration, uint32_t nowMs);

// The display thread's idle sleep: returns when a mark was made after
// `seenGeneration`, a wake-up falls due (unless `wakeUps` is false: a paused
// loop draws none), Wake() was called since the last sleep, or `maxMs`
// milliseconds passed (-1: no limit). Measured on the monotonic clock.
void Sleep(uint64_t seenGeneration, int64_t maxMs, bool wakeUps = true);
// Ends the current (or the next) Sleep without asking for a frame.
void Wake();
// Whether a thread sleeps in Sleep now (tests wait for an idle loop on it).
bool Sleeping();

// Marks of the calling thread are ignored while one is alive (the display
// thread, around each frame it draws).
class FrameScope {
 public:
  FrameScope();
  ~FrameScope();
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

}  // namespace VRedraw
