/*
 * Translates keyboard input through constant tables: a key token becomes a virtual key code,
 * modifier bits become the event mask, and typed characters are packed into small fixed buffers.
 * EncodeKeyText calls To8Bit first to decide whether the narrow text can be filled at all, then
 * again to fill it. The functions keep no state between calls, so they may be called in any order.
 */
#include "platform/PlatformKeys.h"

#include <GLFW/glfw3.h>

#include <cstring>

namespace PlatformKeys {

namespace {

struct KeyRow {
  int glfw;
  unsigned long code;
};

// Desktop virtual key codes name key positions on the ANSI layout, as GLFW's
// key tokens do, so the mapping is by position, not by character. Home, End,
// the page keys and F1-F12 carry the program's own codes (kHome...).
constexpr KeyRow kKeys[] = {
    {GLFW_KEY_A, 0},
    {GLFW_KEY_S, 1},
    {GLFW_KEY_D, 2},
    {GLFW_KEY_F, 3},
    {GLFW_KEY_H, 4},
    {GLFW_KEY_G, 5},
    {GLFW_KEY_Z, 6},
    {GLFW_KEY_X, 7},
    {GLFW_KEY_C, 8},
    {GLFW_KEY_V, 9},
    {GLFW_KEY_WORLD_1, 10},
    {GLFW_KEY_B, 11},
    {GLFW_KEY_Q, 12},
    {GLFW_KEY_W, 13},
    {GLFW_KEY_E, 14},
    {GLFW_KEY_R, 15},
    {GLFW_KEY_Y, 16},
    {GLFW_KEY_T, 17},
    {GLFW_KEY_1, 18},
    {GLFW_KEY_2, 19},
    {GLFW_KEY_3, 20},
    {GLFW_KEY_4, 21},
    {GLFW_KEY_6, 22},
    {GLFW_KEY_5, 23},
    {GLFW_KEY_EQUAL, 24},
    {GLFW_KEY_9, 25},
    {GLFW_KEY_7, 26},
    {GLFW_KEY_MINUS, 27},
    {GLFW_KEY_8, 28},
    {GLFW_KEY_0, 29},
    {GLFW_KEY_RIGHT_BRACKET, 30},
    {GLFW_KEY_O, 31},
    {GLFW_KEY_U, 32},
    {GLFW_KEY_LEFT_BRACKET, 33},
    {GLFW_KEY_I, 34},
    {GLFW_KEY_P, 35},
    {GLFW_KEY_ENTER, kReturn},
    {GLFW_KEY_L, 37},
    {GLFW_KEY_J, 38},
    {GLFW_KEY_APOSTROPHE, 39},
    {GLFW_KEY_K, 40},
    {GLFW_KEY_SEMICOLON, 41},
    {GLFW_KEY_BACKSLASH, 42},
    {GLFW_KEY_COMMA, 43},
    {GLFW_KEY_SLASH, 44},
    {GLFW_KEY_N, 45},
    {GLFW_KEY_M, 46},
    {GLFW_KEY_PERIOD, 47},
    {GLFW_KEY_TAB, kTab},
    {GLFW_KEY_SPACE, kSpace},
    {GLFW_KEY_GRAVE_ACCENT, 50},
    {GLFW_KEY_BACKSPACE, kBackspace},
    {GLFW_KEY_ESCAPE, kEscape},
    {GLFW_KEY_KP_DECIMAL, 65},
    {GLFW_KEY_KP_MULTIPLY, 67},
    {GLFW_KEY_KP_ADD, 69},
    {GLFW_KEY_KP_DIVIDE, 75},
    {GLFW_KEY_KP_ENTER, 76},
    {GLFW_KEY_KP_SUBTRACT, 78},
    {GLFW_KEY_KP_EQUAL, 81},
    {GLFW_KEY_KP_0, 82},
    {GLFW_KEY_KP_1, 83},
    {GLFW_KEY_KP_2, 84},
    {GLFW_KEY_KP_3, 85},
    {GLFW_KEY_KP_4, 86},
    {GLFW_KEY_KP_5, 87},
    {GLFW_KEY_KP_6, 88},
    {GLFW_KEY_KP_7, 89},
    {GLFW_KEY_KP_8, 91},
    {GLFW_KEY_KP_9, 92},
    {GLFW_KEY_F5, kF1 + 4},
    {GLFW_KEY_F6, kF1 + 5},
    {GLFW_KEY_F7, kF1 + 6},
    {GLFW_KEY_F3, kF1 + 2},
    {GLFW_KEY_F8, kF1 + 7},
    {GLFW_KEY_F9, kF1 + 8},
    {GLFW_KEY_F11, kF1 + 10},
    {GLFW_KEY_F13, 105},
    {GLFW_KEY_F14, 107},
    {GLFW_KEY_F10, kF1 + 9},
    {GLFW_KEY_MENU, 110},
    {GLFW_KEY_F12, kF1 + 11},
    {GLFW_KEY_F15, 113},
    {GLFW_KEY_INSERT, 114},
    {GLFW_KEY_HOME, kHome},
    {GLFW_KEY_PAGE_UP, kPageUp},
    {GLFW_KEY_DELETE, kForwardDelete},
    {GLFW_KEY_F4, kF1 + 3},
    {GLFW_KEY_END, kEnd},
    {GLFW_KEY_F2, kF1 + 1},
    {GLFW_KEY_PAGE_DOWN, kPageDown},
    {GLFW_KEY_F1, kF1 + 0},
    {GLFW_KEY_LEFT, kLeft},
    {GLFW_KEY_RIGHT, kRight},
    {GLFW_KEY_DOWN, kDown},
    {GLFW_KEY_UP, kUp},
};

// Windows-1252 0x80-0x9F; 0 where the set leaves the slot empty.
constexpr char32_t kHighRow[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

// Scans the table from the top and returns the first match: GLFW_KEY_F5 gives kF1 + 4. Zero is a
// real code here (GLFW_KEY_A), so a miss has to be told by kUnknown, not by 0.
unsigned long CodeFromGlfw(int glfwKey) {
  for (const KeyRow& row : kKeys)
    if (row.glfw == glfwKey) return row.code;
  return kUnknown;
}

// Each bit is mapped on its own, so the two masks need not share a layout. Other bits, such as
// GLFW's caps lock and num lock, are dropped.
long ModifiersFromGlfw(int glfwMods) {
  long m = 0;
  if (glfwMods & GLFW_MOD_SHIFT) m |= vKEY::vKM_SHIFT;
  if (glfwMods & GLFW_MOD_CONTROL) m |= vKEY::vKM_CONTROL;
  if (glfwMods & GLFW_MOD_ALT) m |= vKEY::vKM_ALT;
  if (glfwMods & GLFW_MOD_SUPER) m |= vKEY::vKM_SUPER;
  return m;
}

bool IsModifier(int glfwKey) {
  switch (glfwKey) {
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
    case GLFW_KEY_CAPS_LOCK:
    case GLFW_KEY_NUM_LOCK:
    case GLFW_KEY_SCROLL_LOCK:
      return true;
    default:
      return false;
  }
}

unsigned char To8Bit(char32_t c) {
  if (c == 0) return 0;
  // In these two ranges the code point equals its byte. U+0080 to U+009F are left to the table
  // below, which does not list them, so they end as 0.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // The slot's index gives the byte: U+2019 sits at index 18, so it becomes 0x80 + 18 = 0x92.
  for (int i = 0; i < 32; ++i)
    if (kHighRow[i] != 0 && kHighRow[i] == c) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

bool EncodeKeyText(const char32_t* chars, size_t n, char text[5], wchar_t wide[5]) {
  // Clearing comes before the first return, so a false result still leaves two terminated, empty
  // strings.
  std::memset(text, 0, 5 * sizeof(char));
  std::memset(wide, 0, 5 * sizeof(wchar_t));
  if (!chars || n == 0) return false;
  bool all8Bit = true;
  // Checks all n characters before anything is written, so a control code at the end cannot leave
  // half a text behind. Characters past the fourth count too: a fifth one without an 8-bit form
  // keeps the narrow text empty, though it would not have been copied.
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = chars[i];
    // A control code (or 0) is no typed text.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
    all8Bit = all8Bit && To8Bit(c) != 0;
  }
  // At most four are copied, which leaves the fifth slot as the terminator: with n = 6, slots 0 to
  // 3 are filled and slot 4 stays 0.
  const size_t count = n < 4 ? n : 4;
  for (size_t i = 0; i < count; ++i) {
    wide[i] = static_cast<wchar_t>(chars[i]);
    // The narrow text is all or nothing: for "a" followed by U+4E2D the wide buffer gets both
    // characters and the narrow one stays empty, with the result still true.
    if (all8Bit) text[i] = static_cast<char>(To8Bit(chars[i]));
  }
  return true;
}

}  // namespace PlatformKeys
