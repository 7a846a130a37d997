// The program's start-up and run, from the process entry to its exit code.
#pragma once

// Resolves the folders, reads the stage size, opens the window, computes the
// layout metrics, starts the display thread, hands over to the shell once the
// GL environment is ready and runs the event loop until the window is closed
// or termination is asked for. 0 after a clean shutdown; 1 when the program
// cannot start (the reason on standard error).
int RasterMain(int argc, char** argv);
