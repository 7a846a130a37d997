#include "gl/GLStage.h"

#include <algorithm>
#include <cmath>

namespace {
// A hair above the quotient, so that 960 / 2 is 480 and not 479.99.
int fit(int pixels, double s) {
  return static_cast<int>(std::floor(static_cast<double>(pixels) / s + 1e-6));
}
}  // namespace

GLStageGeometry GLStageFor(int windowWidth, int windowHeight, float s, int minWidth, int minHeight) {
  GLStageGeometry g;
  if (windowWidth <= 0 || windowHeight <= 0) return g;
  double scale = s > 0.0f && std::isfinite(s) ? static_cast<double>(s) : 1.0;
  // The minimum stage is a portrait one: the width it needs is the smaller
  // of the minimum and 2/3 of the height it is given.
  if (minHeight > 0 && fit(windowHeight, scale) < minHeight) scale = static_cast<double>(windowHeight) / minHeight;
  if (minWidth > 0 && fit(windowWidth, scale) < minWidth)
    scale = std::min(scale, static_cast<double>(windowWidth) / minWidth);
  g.windowWidth = windowWidth;
  g.windowHeight = windowHeight;
  g.scale = static_cast<float>(scale);
  g.logicalHeight = std::max(1, fit(windowHeight, scale));
  g.logicalWidth = std::max(1, fit(windowWidth, scale));
  g.deviceHeight = windowHeight;
  g.deviceWidth = windowWidth;
  return g;
}
