#include "base/vBezier2D.h"

namespace {
// One coordinate of the curve in power form: c*t + b*t^2 + a*t^3.
struct Poly {
  double c, b, a;
  Poly(double p1, double p2)
      : c(3.0 * p1), b(3.0 * (p2 - p1) - 3.0 * p1), a(1.0 - 3.0 * p1 - (3.0 * (p2 - p1) - 3.0 * p1)) {}
  double at(double t) const { return ((a * t + b) * t + c) * t; }
};
}  // namespace

void vBezier2D::SetSlope(float x1, float y1, float x2, float y2) {
  const Poly px(x1, x2), py(y1, y2);
  for (int i = 0; i < kSegments - 1; ++i) {
    const double t0 = double(i) / kSegments, t1 = double(i + 1) / kSegments;
    const double xa = px.at(t0), xb = px.at(t1);
    const double ya = py.at(t0), yb = py.at(t1);
    const double dx = xb - xa;
    // A segment without x extent (control points outside 0 .. 1) is flat.
    seg_[i].slope = dx != 0.0 ? float((yb - ya) / dx) : 0.0f;
    seg_[i].x0 = float(xa);
    seg_[i].y0 = float(ya);
  }
  seg_[kSegments - 1] = {1.0f, 1.0f, 1.0f};
}

float vBezier2D::GetY(float x) const {
  int lo = 0, hi = kSegments - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (seg_[mid].x0 == x) {
      found = mid;
      break;
    }
    if (x > seg_[mid].x0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // Without an exact match: the last segment starting below x. Below the
  // table's start (x < 0) the first segment is extended.
  const Segment& s = seg_[found >= 0 ? found : (hi >= 0 ? hi : 0)];
  return s.y0 + (x - s.x0) * s.slope;
}
