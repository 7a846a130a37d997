// HXPressable — the press, release and click handling every push-style widget
// shares, so that buttons, keys, boxes and control elements agree on it:
//
// - The primary mouse button presses; a secondary or middle button neither
//   presses nor activates anything. Every touch presses.
// - A press ends on any release (whatever the button), on CancelPress (a drag
//   or scroll took the gesture over) and when the widget is disabled.
// - A click (delivered by the window manager before the release, and only over
//   the window that got the press) activates the widget only while it is
//   pressed: first OnActivate, then the owner's click callback, then the press
//   ends. A disabled widget never presses, so it never activates either.
//
// The owner's click callbacks (SetMouseClickEvent for the mouse,
// SetTouchClickEvent for a touch, SetPointerClickEvent for both) are held here
// and called on activation only, so they too never see a right click or a press
// that a scroll cancelled.
//
// The mouse and a touch take one path (GLWindow::OnPointer*): a touch is the
// primary button of a pointer.
//
// Widgets hook in through OnActivate (the click) and OnPressChanged (redraw,
// or act on the press itself: a key that sends on press, a momentary contact).
//
// HXPressableOn<Base> sits on any window base: HXPressable on GLWindow for the
// plain widgets, HXPressableElement on HXWListElement (or a class below it)
// for control elements, where the list's CancelClick ends the press.
//
// Threads: the display thread runs its events, CancelClick and its drawing
// (gl/GLWinMng.h). The pressed flag is an atomic so that a wait or a test may
// read it from its own thread.
#pragma once

#include <atomic>
#include <type_traits>

#include "gl/GLWindow.h"
#include "ui/HXWListElement.h"

namespace hxpress {

// The owner's click callbacks, held back until the widget activates.
class ClickCallbacks {
 public:
  void SetMouse(GLWindow::MouseButtonEvent fn, void* user);
  void SetTouch(GLWindow::TouchPointEvent fn, void* user);
  void SetPointer(GLWindow::PointerEvent fn, void* user);
  // The mouse or the touch callback, as the click came, then the pointer one.
  void Fire(GLWindow* w, const GLPointerEvent& e) const;

 private:
  GLWindow::MouseButtonEvent mouse_ = nullptr;
  void* mouseUser_ = nullptr;
  GLWindow::TouchPointEvent touch_ = nullptr;
  void* touchUser_ = nullptr;
  GLWindow::PointerEvent pointer_ = nullptr;
  void* pointerUser_ = nullptr;
};

}  // namespace hxpress

template <class Base>
class HXPressableOn : public Base {
  static_assert(std::is_base_of<GLWindow, Base>::value, "a pressable widget is a window");

 public:
  using Base::Base;

  bool GetPressed() const { return pressed_.load(std::memory_order_relaxed); }
  // Ends a press without activating.
  void CancelPress() { setPressed(false); }

  void SetEnabled(bool enabled) override {
    Base::SetEnabled(enabled);
    if (!enabled) CancelPress();
  }
  void SetMouseClickEvent(GLWindow::MouseButtonEvent fn, void* user) override { clicks_.SetMouse(fn, user); }
  void SetTouchClickEvent(GLWindow::TouchPointEvent fn, void* user) override { clicks_.SetTouch(fn, user); }
  void SetPointerClickEvent(GLWindow::PointerEvent fn, void* user) override { clicks_.SetPointer(fn, user); }

  void OnPointerDown(GLWindow*, const GLPointerEvent& e) override {
    if (e.IsPrimary()) press(e.point);
  }
  void OnPointerUp(GLWindow*, const GLPointerEvent&) override { CancelPress(); }
  void OnPointerClick(GLWindow*, const GLPointerEvent& e) override {
    if (!e.IsPrimary() || !activates()) return;
    OnActivate();
    clicks_.Fire(this, e);
    CancelPress();
  }

 protected:
  // A click on the pressed widget; the press still holds (GetPressPoint is valid).
  virtual void OnActivate() {}
  // The press began or ended (release, cancel, disable or activation).
  virtual void OnPressChanged(bool pressed) {}
  // Where the current press went down, in the widget's pixels.
  BiInt GetPressPoint() const { return pressPoint_; }

 private:
  bool activates() { return GetPressed() && this->GetEnabled(); }
  void press(const BiInt& p) {
    if (!this->GetEnabled() || GetPressed()) return;
    pressPoint_ = p;
    setPressed(true);
  }
  void setPressed(bool on) {
    if (pressed_.exchange(on, std::memory_order_relaxed) == on) return;
    // A list element's armed flag is its press.
    if constexpr (std::is_base_of<HXWListElement, Base>::value) this->armed_ = on;
    OnPressChanged(on);
  }

  std::atomic<bool> pressed_{false};
  BiInt pressPoint_;
  hxpress::ClickCallbacks clicks_;
};

using HXPressable = HXPressableOn<GLWindow>;

// A control element in a list row: the list's CancelClick (a press turned into
// a scroll) ends the press, so the scroll never operates the element.
template <class Base = HXWListElement>
class HXPressableElement : public HXPressableOn<Base> {
 public:
  using HXPressableOn<Base>::HXPressableOn;

  void CancelClick() override {
    Base::CancelClick();
    this->CancelPress();
  }
};
