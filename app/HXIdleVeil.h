// HXIdleVeil — what covers the stage while the panel is idle: a dark veil
// over it (dim, where no backlight can be lowered), a large clock with the
// date on black (screensaver), or black (screen off). It lies over every
// window and takes every press: the press that wakes the panel ends here and
// never reaches a control under it; the veil goes when that press is let go.
//
// Display thread (or under the window lock).
#pragma once

#include <string>

#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"

class HXIdleVeil : public GLWindow {
 public:
  enum class Look { kDim, kClock, kBlack };
  typedef void (*WakeEvent)(void* user);

  HXIdleVeil(int width, int height);
  ~HXIdleVeil() override;

  // How it looks; `dimAlpha` is the veil's opacity while dimming (0..255).
  void SetLook(Look look, int dimAlpha);
  Look GetLook() const { return look_; }
  // The clock's text and its offset from the centre in stage pixels (moved
  // every minute so that nothing stays burnt in one place).
  void SetClock(const std::wstring& time, const std::wstring& date, int dx, int dy);
  std::wstring GetClockTime() const { return time_; }
  // Called on the press that wakes the panel.
  void SetWakeEvent(WakeEvent fn, void* user) {
    wake_ = fn;
    wakeUser_ = user;
  }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;

 private:
  void rebuild();

  Look look_ = Look::kDim;
  int dimAlpha_ = 150;
  bool created_ = false, fontsLoaded_ = false, woken_ = false;
  std::wstring time_, date_;
  int dx_ = 0, dy_ = 0;
  GLObj veil_;
  GLText big_, small_;
  WakeEvent wake_ = nullptr;
  void* wakeUser_ = nullptr;
};
