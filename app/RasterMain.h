// The program's start-up and run, from the process entry to its exit code.
#pragma once

// Resolves the folders, reads the stage size, opens the window, computes the
// layout metrics, starts the display thread, hands over to the shell once the
// GL environment is ready and runs the event loop until the window is closed
// or termination is asked for. 0 after a clean shutdown; 1 when the program
// cannot start (the reason on standard error).
int RasterMain(int argc, char** argv);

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
