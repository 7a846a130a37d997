#pragma once
// A cubic Bezier timing curve from (0, 0) to (1, 1) with control points
// (x1, y1) and (x2, y2), like the timing functions of style sheets. It is
// tabulated once into 64 linear segments, so GetY is a binary search and one
// multiply-add.
class vBezier2D {
 public:
  static constexpr int kSegments = 64;

  vBezier2D() = default;  // all zeros: every evaluation gives 0
  vBezier2D(float x1, float y1, float x2, float y2) { SetSlope(x1, y1, x2, y2); }

  // Callers keep x1 and x2 within 0 .. 1 so that x rises with t.
  void SetSlope(float x1, float y1, float x2, float y2);
  // y at x for x >= 0; from 1 on the curve continues as y = x.
  float GetY(float x) const;

 private:
  struct Segment {
    float slope;  // dy / dx over the segment
    float x0;     // x at the segment's start
    float y0;     // y at the segment's start
  };
  Segment seg_[kSegments] = {};
};
