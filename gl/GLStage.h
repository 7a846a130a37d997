// GLStage — where the stage goes in a window: its logical size (what every
// layout reads), the device pixels it is drawn at and its place in the window.
//
// The stage is laid out for the window's pixels divided by the scale s, never
// smaller than a minimum (the login form and its keyboard need 320 x 480: a
// smaller window draws that stage at a smaller s rather than cutting it). It
// covers the whole window, landscape too: the layout fills it.
//
// Pure arithmetic; any thread.
#pragma once

struct GLStageGeometry {
  int logicalWidth = 0, logicalHeight = 0;  // the stage the layout sees
  int deviceWidth = 0, deviceHeight = 0;    // the pixels it is drawn at
  int left = 0, top = 0;                    // its place in the window's pixels
  int windowWidth = 0, windowHeight = 0;    // the window it was laid out for
  float scale = 1.0f;                       // s actually used (below the asked one only for a tiny window)

  bool Valid() const { return logicalWidth > 0 && logicalHeight > 0 && deviceWidth > 0 && deviceHeight > 0; }
  // Device pixels per logical pixel, across and down (the device size is
  // whole pixels, so the two may differ from s by a fraction of a pixel).
  float ScaleX() const { return logicalWidth ? float(deviceWidth) / float(logicalWidth) : 1.0f; }
  float ScaleY() const { return logicalHeight ? float(deviceHeight) / float(logicalHeight) : 1.0f; }
  // Whether the stage covers the whole window (no bars).
  bool Fills(int windowWidth, int windowHeight) const {
    return left == 0 && top == 0 && deviceWidth == windowWidth && deviceHeight == windowHeight;
  }
  bool operator==(const GLStageGeometry& o) const {
    return logicalWidth == o.logicalWidth && logicalHeight == o.logicalHeight && deviceWidth == o.deviceWidth &&
           deviceHeight == o.deviceHeight && left == o.left && top == o.top && scale == o.scale &&
           windowWidth == o.windowWidth && windowHeight == o.windowHeight;
  }
  bool operator!=(const GLStageGeometry& o) const { return !(*this == o); }
};

// The stage of a window of windowWidth x windowHeight device pixels at scale
// s (> 0; anything else counts as 1). An empty window (minimised) gives an
// invalid geometry.
GLStageGeometry GLStageFor(int windowWidth, int windowHeight, float s, int minWidth = 320, int minHeight = 480);
