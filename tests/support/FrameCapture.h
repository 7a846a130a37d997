// FrameCapture — reads what the current GL context has drawn and keeps it as
// an RGBA image, top row first (the same orientation as event coordinates and
// PNG files), and saves or loads such images as PNG.
//
// Read on the thread where the context is current and before the swap (the
// back buffer is undefined after it): on the display thread use
// GLTestContext::SetBeforeSwap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first

  bool Empty() const { return width <= 0 || height <= 0; }
  // Pixel (x, y) from the top-left corner; null outside the image.
  const uint8_t* At(int x, int y) const;
};

// The rectangle (x, y from the top-left, width × height) of the current read
// buffer (the back buffer of a double-buffered context).
FrameImage CaptureFrame(int x, int y, int width, int height);
// The whole current viewport.
FrameImage CaptureFrame();

// 8-bit RGBA PNG. False with a message in `error` (may be null).
bool SavePng(const FrameImage& image, const std::string& path, std::string* error);
// Any PNG libpng reads, converted to 8-bit RGBA.
bool LoadPng(const std::string& path, FrameImage* image, std::string* error);
