// HXRGBSaturation — the lamp's saturation bar: a gradient from the grey of the
// current luminosity (left) to the fully saturated colour (right), with a
// cursor dragged along it. The value (0..1) is reported once, on release.
//
// Everything here runs on the display thread (see the thread rule in
// gl/GLWinMng.h): a server colour reaches the bar from HXRGB's draw, not
// from the receive thread, so the colours need no lock of their own. While
// the user holds the cursor a server value does not move it from under the
// finger.
#pragma once

#include <atomic>
#include <cstdint>

#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"
#include "ui/HXDragAlong.h"
#include "ui/HXKeyNav.h"

// The keyboard steps it as the dimmer: 1 %, 10 % or to its ends, each step
// reported as a drag's release is.
class HXRGBSaturation : public HXDragAlong<GLWindow>, public HXKeyControl {
 public:
  typedef void (*SaturationEvent)(float value, void* user);

  HXRGBSaturation(int width, int height, int left, int top, GLTex* cursor, const VRGBA* colour, GLWindow* parent);

  void SetSaturationEvent(SaturationEvent fn, void* user) {
    event_ = fn;
    eventUser_ = user;
  }
  // Ignored outside 0..1 (or NaN); calls no event.
  void SetValue(float v);
  // As SetValue, but not while the user holds the cursor.
  void SetServerValue(float v);
  float GetValue() const { return value_.load(); }
  bool GetGrabbed() const { return grabbed_.load(); }
  // The colours of the gradient: grey of `luminosity` at the left, `saturated`
  // (R in the low byte) at the right.
  void SetSatColor(uint32_t saturated, float luminosity);
  void GetSatColor(VRGBA& left, VRGBA& right) const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  bool KeyActivate(bool, bool) override { return false; }
  bool KeyStep(Step step, bool down, bool repeat) override;

 private:
  void DragPress(int x) override;
  void DragMove(int x) override;
  void DragRelease() override;
  void buildGradient();

  std::atomic<float> value_{0.0f};
  float committed_ = 0.0f;
  std::atomic<bool> grabbed_{false};
  float aspect_ = 1.0f;
  float cursorOrigin_ = 0.0f, cursorTravel_ = 0.0f;
  int width_;

  VRGBA left_{255, 255, 255, 255}, right_{255, 255, 255, 255};
  bool dirty_ = true;
  GLObj gradient_;

  GLObj shading_;
  GLTex* cursorPic_;
  GLTex cursor_;
  int cursorWidth_ = 0;
  SaturationEvent event_ = nullptr;
  void* eventUser_ = nullptr;
};
