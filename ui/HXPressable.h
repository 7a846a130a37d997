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
// The owner's mouse-click and touch-click callbacks (SetMouseClickEvent,
// SetTouchClickEvent) are held here and called on activation only, so they too
// never see a right click or a press that a scroll cancelled.
//
// Widgets hook in through OnActivate (the click) and OnPressChanged (redraw,
// or act on the press itself: a key that sends on press, a momentary contact).
//
// HXPressableOn<Base> sits on any window base: HXPressable on GLWindow for the
// plain widgets, HXPressableElement on HXWListElement (or a class below it)
// for control elements, where the list's CancelClick ends the press.
//
// Threads: events arrive on the event thread under the window lock; the
// pressed flag is an atomic because drawing reads it on the display thread.
#pragma once

#include <atomic>
#include <type_traits>

#include "gl/GLWindow.h"
#include "ui/HXWListElement.h"

namespace hxpress {

// The mouse button that presses widgets.
bool Presses(vKEY_MOUSE::vMBUTTON b);

// The owner's click callbacks, held back until the widget activates.
class ClickCallbacks {
 public:
  void SetMouse(GLWindow::MouseButtonEvent fn, void* user);
  void SetTouch(GLWindow::TouchPointEvent fn, void* user);
  void FireMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) const;
  void FireTouch(GLWindow* w, long id, const BiInt& p) const;

 private:
  GLWindow::MouseButtonEvent mouse_ = nullptr;
  void* mouseUser_ = nullptr;
  GLWindow::TouchPointEvent touch_ = nullptr;
  void* touchUser_ = nullptr;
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

  void OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long) override {
    if (hxpress::Presses(b)) press(p);
  }
  void OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { CancelPress(); }
  void OnMouseClick(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override {
    if (!hxpress::Presses(b) || !activates()) return;
    OnActivate();
    clicks_.FireMouse(this, b, p, flags);
    CancelPress();
  }
  void OnTouchDown(GLWindow*, long, const BiInt& p, long) override { press(p); }
  void OnTouchUp(GLWindow*, long, const BiInt&, long) override { CancelPress(); }
  void OnTouchClick(GLWindow*, long id, const BiInt& p) override {
    if (!activates()) return;
    OnActivate();
    clicks_.FireTouch(this, id, p);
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
