// Turns GLFW's raw input callbacks into the framework's events.
//
// Pointer: GLFW already reports the cursor in pixels from the top-left of the
// content area, so a point is the integer part of the cursor position (the
// top-left pixel is (0, 0), the bottom-right of an 800 × 600 view (799, 599)).
// Buttons: left 1, right 2, any other 3. Moves carry the held button (left
// before right before other), 0 when none is held. The wheel delivers the
// vertical offset as it is (a touchpad's fractions included), with the
// modifiers held.
//
// Keys: GLFW reports a key press first and the character it produced in a
// separate callback right after. A key-down is therefore held back until its
// characters have arrived: it is delivered by the next input of any other
// kind, or by Flush() at the end of each batch of platform events. A key-up
// carries the text and the modifier mask of its key-down (desktops differ in
// whether a modifier let go first still counts). Modifier keys are not
// delivered; a key-down carries the modifier mask GLFW reports with it.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "platform/PlatformInput.h"

class PlatformInputTranslator {
 public:
  explicit PlatformInputTranslator(PlatformInputSink* sink = nullptr) : sink_(sink) {}
  void SetSink(PlatformInputSink* sink) { sink_ = sink; }

  // GLFW callbacks, same arguments (cursor position added where GLFW has none).
  void CursorPos(double x, double y);
  void MouseButton(int glfwButton, int action, double x, double y);
  void Scroll(double xOffset, double yOffset, double x, double y, int glfwMods = 0);
  void Key(int glfwKey, int action, int glfwMods = 0);
  void Char(unsigned int codepoint);
  // Delivers a key-down still waiting for its characters.
  void Flush();

  static int ButtonCode(int glfwButton);
  static int PointCoord(double v) { return static_cast<int>(v); }

 private:
  struct PendingKey {
    bool active = false;
    unsigned long code = 0;
    long mods = 0;
    std::u32string chars;
  };
  int heldButton() const;
  void deliverKey(bool down, unsigned long code, const std::u32string& chars, long mods);

  PlatformInputSink* sink_;
  PendingKey pending_;
  bool held_[3] = {false, false, false};  // by button code - 1
  // The characters of each key's last key-down, for its key-up.
  std::map<unsigned long, std::u32string> downText_;
  std::map<unsigned long, long> downMods_;
};
