// GLFrameShift — scrolling by copying.
//
// A scrolled list changes a frame only by moving its rows: the same draws,
// translated by a whole number of pixels inside the list's scissor box, over
// a background that looks the same everywhere in the box. Such a frame is
// made from the last one by copying the box's pixels shifted, then repainting
// only what the copy cannot give: the strip the shift exposed, whatever else
// lies in the box (a scroll bar, a shadow, anything drawn under or over the
// rows that is not that flat background) at its new place and where the copy
// brought its old pixels, and everything outside the box that changed.
//
// FindFrameShift compares two recorded frames (GLObj::RecordedDraw lists, as
// partial redraw keeps them) and says whether that applies, and what then to
// copy and repaint. It decides from what was recorded only, so it runs
// without a GL context. Whatever is not proven to move with the rows is
// repainted or, when in doubt, the answer is no shift (the caller repaints
// the usual single damage rectangle).
#pragma once

#include <vector>

#include "gl/GLObj.h"
#include "gl/GLPixelRect.h"

struct GLFrameShift {
  bool shifted = false;
  GLPixelRect box;  // the pixels copied from the last frame, moved by dy
  int dy = 0;       // device pixels, up (GL's y) when positive
  // What to repaint after the copy (replay the frame clipped to each); inside
  // the stage, none empty, overlapping ones merged when that costs little.
  std::vector<GLPixelRect> repaint;
};

// `last` and `frame` are the draws of the last frame and of this one, on a
// stage of stageWidth x stageHeight device pixels.
GLFrameShift FindFrameShift(const std::vector<GLObj::RecordedDraw>& last, const std::vector<GLObj::RecordedDraw>& frame,
                            int stageWidth, int stageHeight);
