#include "app/HXStagePlace.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/CommandLine.h"
#include "app/RasterStage.h"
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
  if (options.width > 0 && options.height > 0) {
    p.width = options.width;
    p.height = options.height;
  }
  return p;
}

float hx_stage_scale_for(float commandLine, int settingsPercent, float monitor) {
  float s = 1.0f;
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
  auto quarterUp = [](float v) { return std::ceil(v * 4.0f - 0.01f) / 4.0f; };
  float s = dpi > 0.0f && std::isfinite(dpi) ? std::max(1.0f, std::round(density / 96.0f * 4.0f) / 4.0f) : monitor;
  if (wall) {
    const float mmPerPx = 25.4f / density;
    s = std::max(
        {s, quarterUp(kWallTargetMm / (kSmallestTargetPx * mmPerPx)), quarterUp(kWallTextMm / (kRowTextPx * mmPerPx))});
  }
  return std::clamp(s, kMinScale, kMaxScale);
}

int hx_picture_density(float s) {
  // A picture magnified by up to an eighth still looks sharp; beyond that
  // the next density is drawn (and made smaller by the texture filter).
  if (s <= 1.125f) return 1;
  if (s <= 2.25f) return 2;
  return 3;
}

float hx_stage_zoom_step(float s, bool up) {
  if (up) {
    for (int p : kScalePercents)
      if (float(p) / 100.0f > s + 0.001f) return float(p) / 100.0f;
    return float(kScalePercents[std::size(kScalePercents) - 1]) / 100.0f;
  }
  for (auto it = std::rbegin(kScalePercents); it != std::rend(kScalePercents); ++it)
    if (float(*it) / 100.0f < s - 0.001f) return float(*it) / 100.0f;
  return float(kScalePercents[0]) / 100.0f;
}
