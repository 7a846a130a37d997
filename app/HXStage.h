// The stage in the program's window: the scale it is drawn at, the layout for
// the window's size, full screen, and the window's remembered place.
//
// The stage's scale s comes from the monitor's content scale unless the
// command line (--scale), the settings (a percentage) or the user at run time
// (Ctrl with plus, minus or 0, Ctrl with the wheel, the settings window)
// chose one. The layout is computed for the window's pixels divided by s
// (gl/GLStage.h: at least 320 x 480, the whole window) and
// drawn at the device's pixels: GLEnv maps every viewport, off-screen targets
// are made at device size, fonts are rasterised at s x their size and the
// pictures come from the skin's @2x / @3x atlases.
//
// When the window's size (or s) changes, the stage is laid out anew once the
// size has settled, through hx_relayout_stage; meanwhile the last frame is
// shown scaled to fit, with bars.
#pragma once

#include "app/HXStagePlace.h"
#include "gl/GLStage.h"
#include "model/SettingsFile.h"
#include "platform/PlatformWindow.h"

// The time without a new size after which a resize counts as settled.
constexpr unsigned kStageSettleMs = 150;

// Main thread, once the window exists and before the display loop starts:
// the window the stage lives in, the scale asked for on the command line
// (0: none) and by the settings (percent, 0: none). Installs the resize and
// shortcut listeners. Returns the stage for the window's size now, which
// start-up lays the metrics out for.
GLStageGeometry hx_stage_attach(PlatformWindow* window, float commandLineScale, int settingsPercent);
// Display thread (the display loop's init): the stage of hx_stage_attach
// goes into the GL environment, with its picture density.
void hx_stage_apply_initial();

// Lays the stage out anew for the window's size and the scale now, through
// the same path as an interface reload: the metrics are computed again (the
// normal or big variant by the new height), every window goes and the shell's
// windows come back for the new stage: the welcome window, the login form
// with what was typed in it and its keyboard, the notices and progress boxes
// with their texts and what closing them does, the settings button, the menu
// with the same icons opened (submenu and window) and the settings window.
// The session, the interface tree and its bindings stay as they are.
// Nothing happens when the stage would not change, unless `evenIfUnchanged`
// (a caller that needs the shell's windows made again for the same stage).
// Display thread (a timer, posted work), window lock held as in every job there.
void hx_relayout_stage(bool evenIfUnchanged = false);

// Any thread: the window's size or content scale changed. The stage is laid
// out anew kStageSettleMs after the last such call.
void hx_stage_size_changed();
// For tests: another settling time (ms).
void hx_set_stage_settle_ms(unsigned ms);

// Display thread: applies a changed scale (scale_percent, 0 = the monitor's)
// and full-screen choice at run time.
void hx_stage_apply_settings(const HXSettings& settings);

// Main thread: what the stage's shortcuts do (F11, Ctrl with plus, minus, 0
// or the wheel).
void hx_stage_command(PlatformStageCommand command);

// Any thread: "follow the screen" sizes for a wall panel (about 1 m away)
// instead of a desk; kiosk mode asks for the wall before the window shows.
// An explicit --scale or a saved scale still wins. Lays the stage out anew
// when the choice changes the scale.
void hx_stage_set_wall_distance(bool wall);
bool hx_stage_wall_distance();

// The scale the stage is laid out for now (any thread).
float hx_stage_scale();

// Main thread: the window's place, scale and full-screen state go to
// settings.xml (through the I/O thread), keeping everything else in it.
void hx_stage_save_geometry();
// Main thread, at exit: the same, and the stage lets go of the window.
void hx_stage_detach();
