// The stage size: the window's drawing area in pixels, read once at launch
// from the window resource ("window.xml" in the resource folder). Without the
// file the stage is 320 × 480; a broken file is reported and the default used.
#pragma once

#include <string>

struct RasterStage {
  static constexpr int kDefaultWidth = 320;
  static constexpr int kDefaultHeight = 480;
  // Sizes outside this range are refused as mistakes.
  static constexpr int kMinSide = 100;
  static constexpr int kMaxSide = 8192;

  int width = kDefaultWidth;
  int height = kDefaultHeight;
};

// The window resource's file name in the resource folder.
extern const char* const kRasterWindowFile;

// Reads `path`. A missing file gives the default silently (true). A file that
// cannot be parsed or holds an unusable size gives the default, false and a
// message in `error`.
bool LoadRasterStage(const std::string& path, RasterStage* stage, std::string* error);
