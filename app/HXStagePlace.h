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
// The skin density that keeps pictures sharp at s: 1, 2 or 3 (@2x, @3x).
int hx_picture_density(float s);
// The next scale of the steps the settings window offers (100, 125, 150,
// 200, 300 %) above (up) or below the scale s.
float hx_stage_zoom_step(float s, bool up);
