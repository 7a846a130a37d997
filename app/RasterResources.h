// The files the program cannot run without, checked once at start-up before
// the window opens: the catalogues, atlases and pictures of the skin (both the
// normal and the "_big" set, since the stage size is known only once the
// window is open), the two fonts and the keyboard layout. Without them the
// stage would come up empty, so a missing or unreadable one ends the start
// with one line that names it and says how to get it.
#pragma once

#include <string>
#include <vector>

// Bare file names, looked up in the resource folder.
const std::vector<std::string>& RasterRequiredResources();

// Checks every required file under `dataDir` (ending in "/"). True when all
// are there and readable; otherwise false and, in `line`, one sentence naming
// the first file that is not and how to build or reinstall it.
bool CheckRasterResources(const std::string& dataDir, std::string* line);
