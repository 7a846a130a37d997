// Where the program's window opens, and the stage scale's arithmetic: pure
// functions of the options, the settings and the monitor (no window, no GL),
// so start-up and its tests share them.
#pragma once

struct HXCommandLine;
struct HXSettings;
struct RasterStage;
struct PlatformWindowPlace;

// Where the window opens and how big: --size first, then the remembered
// geometry (with its place and monitor), then the window resource (a stage
// size, drawn at `scale`), then 320 x 480 at `scale`; full screen when the
// command line or the settings ask for it. Without a remembered place the
// position is left to the window system.
PlatformWindowPlace hx_window_place(const HXCommandLine& options, const HXSettings& settings,
                                    const RasterStage& resource, float scale);

// The scale s asked for: the command line's (> 0), else the settings'
// percentage (> 0), else the monitor's content scale; always in 0.5..4.
float hx_stage_scale_for(float commandLine, int settingsPercent, float monitor);
// The scale "follow the screen" chooses for a monitor of `dpi` pixels per
// inch (0: it does not say; then its content scale stands for it, over
// 96 dpi). At a desk the monitor's density over 96 dpi, in quarter steps and
// never below 1 (a 96-dpi monitor: 1). On a wall at about 1 m, at least
// what makes the smallest touch target kWallTargetMm and the row text
// kWallTextMm tall.
constexpr float kWallTargetMm = 9.0f;
constexpr float kWallTextMm = 3.0f;
// The layout's smallest touch target and its row text, in stage pixels.
constexpr float kSmallestTargetPx = 24.0f;
constexpr float kRowTextPx = 14.0f;
float hx_follow_screen_scale(float contentScale, float dpi, bool wall);

// The stage's scale is capped by its minimum size (320 x 480: a 1024 x 600
// panel draws at most 1.25), so on a small dense wall panel the scale alone
// cannot reach those sizes. There the layout grows its smallest targets and
// its text instead: the least target and text height (stage pixels) that
// make kWallTargetMm and kWallTextMm at the scale the stage got. Both 0 at a
// desk, with a scale the user chose (--scale, a saved scale) and where the
// layout's own sizes reach them. `dpi` 0: 96.
struct HXWallMinimums {
  int targetPx = 0;
  int textPx = 0;
};
HXWallMinimums hx_wall_minimums(float dpi, bool wall, bool chosenScale, float scale);
// The same, written to the layout's metrics (HXDEF::hxtouch_min, hxtext_min)
// for the next hx_init.
void hx_apply_wall_minimums(float dpi, bool wall, bool chosenScale, float scale);

// What a window of w x h device pixels on a monitor of `dpi` gives at a
// distance: the scale its stage gets (following the screen, or `chosen` >
// 0), the least touch target and the row text, in millimetres.
struct HXTouchSizes {
  float scale = 1.0f;
  float targetMm = 0.0f;
  float textMm = 0.0f;
};
HXTouchSizes hx_touch_sizes(float dpi, float contentScale, bool wall, float chosen, int w, int h);
// The skin density that keeps pictures sharp at s: 1, 2 or 3 (@2x, @3x).
int hx_picture_density(float s);
// The next scale of the steps the settings window offers (100, 125, 150,
// 200, 300 %) above (up) or below the scale s.
float hx_stage_zoom_step(float s, bool up);
