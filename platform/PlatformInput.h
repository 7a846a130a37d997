// What the platform layer delivers: pointer, wheel and key input already
// converted to the framework's form (pixels from the top-left of the view,
// y down; button codes 1 primary, 2 secondary, 3 other; desktop virtual key
// codes with their text; key and wheel events carry the modifier mask held,
// vKEY::vKM_*). PlatformWindow feeds the environment's GLEventMng
// through this interface; tests record it.
#pragma once

class PlatformInputSink {
 public:
  virtual ~PlatformInputSink() = default;
  virtual void MouseDown(int button, int x, int y) = 0;
  virtual void MouseUp(int button, int x, int y) = 0;
  // heldButton: 0 when no button is held, else the button of the drag.
  virtual void MouseMove(int x, int y, int heldButton) = 0;
  // delta: the vertical offset as the desktop reports it, in notches; a
  // touchpad's smooth scrolling sends fractions. Positive scrolls up.
  virtual void MouseWheel(int x, int y, float delta, long mods) = 0;
  // text: up to four characters in the 8-bit set; wideText: the same in
  // UTF-32. Both terminated, both empty when the key produced no character
  // or one the 8-bit set cannot hold.
  virtual void KeyDown(unsigned long code, const char* text, const wchar_t* wideText, long mods) = 0;
  virtual void KeyUp(unsigned long code, const char* text, const wchar_t* wideText, long mods) = 0;
};
