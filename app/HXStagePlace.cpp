/*
 * Turns options, settings and monitor measurements into window sizes, stage scales and wall-panel
 * minimums. A scale is first asked for, either explicitly or from the monitor, and is clamped to
 * one shared range. The layout may then grant a smaller one, and the wall minimums and picture
 * density are worked out from the scale they are handed. The functions keep no state of their own;
 * one writes its result into the layout metrics, which must happen before those are computed.
 */
#include "app/HXStagePlace.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/CommandLine.h"
#include "app/RasterStage.h"
#include "gl/GLStage.h"
#include "model/HXDEF.h"
#include "model/SettingsFile.h"
#include "platform/PlatformWindow.h"

namespace {
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 4.0f;
}  // namespace

PlatformWindowPlace hx_window_place(const HXCommandLine& options, const HXSettings& settings,
                                    const RasterStage& resource, float scale) {
  PlatformWindowPlace p;
  p.fullScreen = options.fullscreen || settings.fullscreen;
  if (settings.has_geometry && settings.win_width > 0 && settings.win_height > 0) {
    p.x = settings.win_x;
    p.y = settings.win_y;
    p.width = settings.win_width;
    p.height = settings.win_height;
    p.monitor = settings.win_monitor;
  } else {
    // The window resource gives the stage in its own pixels, drawn at s.
    p.width = static_cast<int>(std::lround(resource.width * scale));
    p.height = static_cast<int>(std::lround(resource.height * scale));
  }
  // Replaces only the size, so a remembered position and monitor still apply.
  if (options.width > 0 && options.height > 0) {
    p.width = options.width;
    p.height = options.height;
  }
  return p;
}

float hx_stage_scale_for(float commandLine, int settingsPercent, float monitor) {
  float s = 1.0f;
  // An infinite or NaN value falls through to the next source instead of reaching the clamp.
  if (commandLine > 0.0f && std::isfinite(commandLine))
    s = commandLine;
  else if (settingsPercent > 0)
    s = static_cast<float>(settingsPercent) / 100.0f;
  else if (monitor > 0.0f && std::isfinite(monitor))
    s = monitor;
  return std::clamp(s, kMinScale, kMaxScale);
}

float hx_follow_screen_scale(float contentScale, float dpi, bool wall) {
  const float monitor = contentScale > 0.0f && std::isfinite(contentScale) ? contentScale : 1.0f;
  const float density = dpi > 0.0f && std::isfinite(dpi) ? dpi : 96.0f * monitor;
  // The 0.01 absorbs rounding error, so a value a hair above a quarter step isn't pushed to the
  // next one.
  auto quarterUp = [](float v) { return std::ceil(v * 4.0f - 0.01f) / 4.0f; };
  float s = dpi > 0.0f && std::isfinite(dpi) ? std::max(1.0f, std::round(density / 96.0f * 4.0f) / 4.0f) : monitor;
  if (wall) {
    const float mmPerPx = 25.4f / density;
    // At 96 dpi a pixel is 0.265 mm: the target needs 1.42, raised to 1.5, and the text 0.81,
    // raised to 1, so s becomes 1.5.
    s = std::max(
        {s, quarterUp(kWallTargetMm / (kSmallestTargetPx * mmPerPx)), quarterUp(kWallTextMm / (kRowTextPx * mmPerPx))});
  }
  return std::clamp(s, kMinScale, kMaxScale);
}

HXWallMinimums hx_wall_minimums(float dpi, bool wall, bool chosenScale, float scale) {
  HXWallMinimums m;
  // Written as !(scale > 0) so that NaN is refused too, before the division by scale below.
  if (!wall || chosenScale || !(scale > 0.0f) || !std::isfinite(scale)) return m;
  const float density = dpi > 0.0f && std::isfinite(dpi) ? dpi : 96.0f;
  const float pxPerMm = density / 25.4f / scale;  // stage pixels per millimetre
  auto least = [pxPerMm](float mm, float own) {
    const float px = std::ceil(mm * pxPerMm - 0.01f);
    // 0 means the layout's own size suffices. At 170 dpi and scale 1.25, 9 mm takes 49 stage
    // pixels, more than 24, so 49 is returned.
    return px > own ? static_cast<int>(px) : 0;
  };
  m.targetPx = least(kWallTargetMm, kSmallestTargetPx);
  m.textPx = least(kWallTextMm, kRowTextPx);
  return m;
}

void hx_apply_wall_minimums(float dpi, bool wall, bool chosenScale, float scale) {
  const HXWallMinimums m = hx_wall_minimums(dpi, wall, chosenScale, scale);
  // Zeros are written as well, which clears wall values left from an earlier layout.
  HXDEF::hxtouch_min = m.targetPx;
  HXDEF::hxtext_min = m.textPx;
}

HXTouchSizes hx_touch_sizes(float dpi, float contentScale, bool wall, float chosen, int w, int h) {
  const bool isChosen = chosen > 0.0f && std::isfinite(chosen);
  const float asked = isChosen ? hx_stage_scale_for(chosen, 0, 1.0f) : hx_follow_screen_scale(contentScale, dpi, wall);
  const GLStageGeometry g = GLStageFor(w, h, asked);
  // Uses the scale the stage got, not the one asked for, since a small window can lower it.
  const HXWallMinimums m = hx_wall_minimums(dpi, wall, isChosen, g.scale);
  const float density = dpi > 0.0f && std::isfinite(dpi) ? dpi : 96.0f * (contentScale > 0.0f ? contentScale : 1.0f);
  const float mmPerStagePx = g.scale * 25.4f / density;
  HXTouchSizes t;
  t.scale = g.scale;
  t.targetMm = std::max(kSmallestTargetPx, static_cast<float>(m.targetPx)) * mmPerStagePx;
  t.textMm = std::max(kRowTextPx, static_cast<float>(m.textPx)) * mmPerStagePx;
  return t;
}

int hx_picture_density(float s) {
  // A picture magnified by up to an eighth still looks sharp; beyond that
  // the next density is drawn (and made smaller by the texture filter).
  if (s <= 1.125f) return 1;
  if (s <= 2.25f) return 2;
  return 3;
}

float hx_stage_zoom_step(float s, bool up) {
  // The 0.001 margin keeps the current step from matching itself: from 1.25, up gives 1.5 and down
  // gives 1.
  if (up) {
    for (int p : kScalePercents)
      if (float(p) / 100.0f > s + 0.001f) return float(p) / 100.0f;
    return float(kScalePercents[std::size(kScalePercents) - 1]) / 100.0f;
  }
  for (auto it = std::rbegin(kScalePercents); it != std::rend(kScalePercents); ++it)
    if (float(*it) / 100.0f < s - 0.001f) return float(*it) / 100.0f;
  return float(kScalePercents[0]) / 100.0f;
}
