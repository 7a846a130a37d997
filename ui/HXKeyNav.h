// HXKeyNav — the keyboard's way through the stage.
//
// A focus ring in the accent colour marks one control of the topmost window
// that holds the keyboard. Tab and Shift+Tab move it through that window's
// controls row by row (left to right within a row), with the window's close
// mark last; Up and Down move it to the previous or next row. A window opens
// with nothing focused: the first Tab focuses its first control. The list
// under the ring scrolls so that the focused control stays in sight.
//
// Space and Return act on the focused control as the primary button does (a
// press with the key, the click and the release with its release), so the
// control sends exactly what a click sends. Left and Right (and - and +),
// Page Up and Page Down, Home and End change a value control by its own step;
// on anything else the page keys and Home and End scroll the list. Escape asks
// the topmost window to close, go back or answer (HXKeyScope::KeyEscape).
//
// Windows take part through three small interfaces: HXKeyScope (a window that
// holds the keyboard while it is the topmost one), HXKeyControl (a control the
// ring reaches) and HXKeyText (a text field: while it has the focus every key
// but an Escape its window takes goes to it, so typing never moves the ring).
//
// The event manager's application hooks call KeyDown and KeyUp first (see
// app/HXKeys.h); they return false for keys they leave to the window that has
// the focus. Display thread; they take the window lock.
#pragma once

#include "gl/GLTypes.h"

class GLWindow;

class HXKeyScope {
 public:
  virtual ~HXKeyScope() = default;
  // False while the window does not take the keyboard (the main menu while a
  // window or submenu is open over it).
  virtual bool KeyActive() { return true; }
  // Escape: close, go back or answer as the window's own button does; false
  // when the window ignores it.
  virtual bool KeyEscape() { return false; }
  // A key the window acts on itself before the ring moves (a pop-up list, the
  // menu's icons); true when it used the key.
  virtual bool KeyOwn(unsigned long code, bool down, bool repeat, long mods) { return false; }
  // The close mark, last in the Tab order: its rectangle in the window's
  // pixels (empty: none), and closing as its click does.
  virtual GLRect KeyCloseRect() { return GLRect(); }
  virtual void KeyClose() {}
};

class HXKeyControl {
 public:
  enum Step { kLess, kMore, kPageLess, kPageMore, kFirst, kLast };
  virtual ~HXKeyControl() = default;
  virtual bool KeyFocusable() { return true; }
  // Space or Return went down (repeat: the key's own auto-repeat) or up. The
  // default acts as the primary button at the control's centre.
  virtual bool KeyActivate(bool down, bool repeat);
  // Left/Right, -/+ (kLess/kMore), Page Down/Up, Home/End on a value control,
  // down and up (repeat: held); false when the control has no value to step.
  virtual bool KeyStep(Step step, bool down, bool repeat) { return false; }

  // A fraction in 0..1 (a dimmer, a colour bar) after one step: 1 % for a
  // step, 10 % for a page, the ends for Home and End, in whole percent so
  // that repeated steps never drift.
  static float StepFraction(float v, Step step);
};

class HXKeyText {
 public:
  virtual ~HXKeyText() = default;
};

namespace hxkeynav {

// The keys, as the platform delivers them; true when the navigation used the
// key (the focus window does not get it then). Display thread.
bool KeyDown(unsigned long code, const wchar_t* wtext, long mods);
bool KeyUp(unsigned long code, const wchar_t* wtext, long mods);

// The topmost window that takes the keyboard, or null. Window lock held.
GLWindow* TopScope();
// The focused control, or null (none, or the close mark). Window lock held.
GLWindow* Focused();
bool CloseMarkFocused();
// Forgets the focus and removes the ring (display thread).
void Reset();

// The primary button's gesture at p (w's pixels): the press, then the click
// (when `click`) and the release. Display thread, window lock held.
void PointerDown(GLWindow* w, const BiInt& p);
void PointerUp(GLWindow* w, const BiInt& p, bool click);

}  // namespace hxkeynav
