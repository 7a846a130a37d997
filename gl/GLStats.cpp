/*
 * Keeps one process-wide set of running totals and subtracts two snapshots of it, so a stretch of
 * drawing is measured without resetting anything.
 */
#include "gl/GLStats.h"

namespace GLStats {

Counts& Current() {
  // Callers get a reference to the live totals, so a snapshot for Since has to be a copy.
  static Counts counts;
  return counts;
}

Counts Since(const Counts& before, const Counts& now) {
  Counts d;
  d.drawCalls = now.drawCalls - before.drawCalls;
  d.targetRenders = now.targetRenders - before.targetRenders;
  d.targetPixels = now.targetPixels - before.targetPixels;
  d.clears = now.clears - before.clears;
  d.clearedPixels = now.clearedPixels - before.clearedPixels;
  d.uploads = now.uploads - before.uploads;
  d.uploadedPixels = now.uploadedPixels - before.uploadedPixels;
  d.repaints = now.repaints - before.repaints;
  d.repaintedPixels = now.repaintedPixels - before.repaintedPixels;
  d.presents = now.presents - before.presents;
  d.presentedPixels = now.presentedPixels - before.presentedPixels;
  return d;
}

}  // namespace GLStats
