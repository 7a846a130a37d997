// Key translation: GLFW keys to the desktop virtual key codes that the text
// field and the virtual keyboard speak (36 return, 48 tab, 49 space,
// 51 backspace, 53 escape, 117 forward delete, 123-126 arrows, and the
// position codes of every other key, the program's own codes for Home, End,
// the page keys and F1-F12), the modifier mask, and the key text in the
// program's 8-bit character set.
#pragma once

#include <cstddef>

#include "gl/GLTypes.h"

namespace PlatformKeys {

enum : unsigned long {
  kReturn = 36,
  kTab = 48,
  kSpace = 49,
  kBackspace = 51,
  kEscape = 53,
  kForwardDelete = 117,
  kLeft = 123,
  kRight = 124,
  kDown = 125,
  kUp = 126,
  kHome = vKEY::vK_HOME,
  kEnd = vKEY::vK_END,
  kPageUp = vKEY::vK_PAGE_UP,
  kPageDown = vKEY::vK_PAGE_DOWN,
  kF1 = vKEY::vK_F1,  // F1..F12 in order
  // A key the table does not know (its character, if any, still arrives).
  kUnknown = 0xFFFF,
};

// The virtual key code of a GLFW key, kUnknown when it has none.
unsigned long CodeFromGlfw(int glfwKey);
// GLFW's modifier bits as the events' mask (vKEY::vKM_*).
long ModifiersFromGlfw(int glfwMods);
// Modifier and lock keys change the state of other keys and are not
// delivered as key events of their own.
bool IsModifier(int glfwKey);

// The 8-bit set is Windows-1252: Latin-1 plus, among others, the euro sign at
// 128, where the skin fonts carry it. 0 when the character has no 8-bit form.
unsigned char To8Bit(char32_t c);

// Fills both 5-slot buffers (zeroed first) with the first min(n, 4)
// characters: the wide one always (any character a keyboard or input method
// types), the 8-bit one only when every one of the n characters has an 8-bit
// form. A control code (or 0) among them leaves both empty. Returns whether
// the wide text was filled.
bool EncodeKeyText(const char32_t* chars, size_t n, char text[5], wchar_t wide[5]);

}  // namespace PlatformKeys
