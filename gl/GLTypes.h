// Small value types shared by the presentation framework and everything above it:
// integer points, float pairs, colours, rectangles and mouse button codes.
#pragma once

#include <cstdint>

// An integer point in pixels (x, y).
struct BiInt {
  int32_t x = 0;
  int32_t y = 0;
  BiInt() = default;
  BiInt(int32_t ax, int32_t ay) : x(ax), y(ay) {}
  bool operator==(const BiInt& o) const { return x == o.x && y == o.y; }
  bool operator!=(const BiInt& o) const { return !(*this == o); }
  BiInt operator-(const BiInt& o) const { return BiInt(x - o.x, y - o.y); }
  BiInt operator+(const BiInt& o) const { return BiInt(x + o.x, y + o.y); }
};

// A pair of floats (x, y).
struct BiVector {
  float x = 0.0f;
  float y = 0.0f;
  BiVector() = default;
  BiVector(float ax, float ay) : x(ax), y(ay) {}
};

// Four colour bytes.
struct VRGBA {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
};

// A rectangle in pixels, top-left origin, y down; right = left + width.
struct GLRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const GLRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct vKEY_MOUSE {
  enum vMBUTTON {
    vMB_NONE = 0,
    vMB_PRIMARY = 1,
    vMB_SECONDARY = 2,
    vMB_OTHER = 3,
  };
};
