// Small value types shared by the presentation framework and everything above it:
// integer points, float pairs, colours, rectangles, mouse button codes, key codes
// and the modifier mask of key and wheel events.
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

// Key codes of key events: desktop virtual key codes for the keys the text
// field and the keyboard navigation speak; Home, End, the page keys and the F
// keys carry codes of our own, above every desktop code.
struct vKEY {
  enum : unsigned long {
    vK_RETURN = 36,
    vK_TAB = 48,
    vK_SPACE = 49,
    vK_BACKSPACE = 51,
    vK_ESCAPE = 53,
    vK_FORWARD_DELETE = 117,
    vK_LEFT = 123,
    vK_RIGHT = 124,
    vK_DOWN = 125,
    vK_UP = 126,
    vK_HOME = 0x200,
    vK_END = 0x201,
    vK_PAGE_UP = 0x202,
    vK_PAGE_DOWN = 0x203,
    vK_F1 = 0x210,  // F1..F12 follow in order: vK_F1 + n - 1
    vK_F12 = vK_F1 + 11,
    vK_UNKNOWN = 0xFFFF,
  };
  // The modifier mask carried by key and wheel events (held at the event).
  enum : long {
    vKM_SHIFT = 1,
    vKM_CONTROL = 2,
    vKM_ALT = 4,
    vKM_SUPER = 8,
  };
};
