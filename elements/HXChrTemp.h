// HXChrTemp — one hour of the weekly program: the hour ("07:00") at the left,
// the set-point at the right and a slider below spanning 5 to 35 °C. The
// set-point is Celsius; the text follows the unit setting when drawn.
//
// The slider's press and release are passed on to the scroll panel that holds
// the row (in the panel's coordinates), so a vertical drag over a slider still
// scrolls the hours.
//
// Display thread only (see the thread rule in gl/GLWinMng.h): the week sets
// the set-points from its draw and its gestures, never from the receive thread.
#pragma once

#include <string>

#include "elements/HXValueText.h"
#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"

class HXSlider;

class HXChrTemp : public GLWindow {
 public:
  typedef void (*UserChangeEvent)(float celsius, int index, void* user);
  static constexpr float kMin = 5.0f;
  static constexpr float kSpan = 30.0f;

  HXChrTemp(int width, int height, int left, int top, const wchar_t* label, float temperature, int index,
            GLWindow* parent);

  // Shows a set-point (a server value or another day's); no event. A value
  // outside 5..35 °C leaves the slider where it was.
  void SetTempVal(float celsius);
  float GetTempVal() const;
  std::wstring GetText() const;
  // The user is dragging this hour's slider.
  bool Dragging() const { return dragging_; }
  HXSlider* GetSlider() const { return slider_; }
  int GetIndex() const { return index_; }
  void SetUserChangeEvent(UserChangeEvent fn, void* user) {
    change_ = fn;
    changeUser_ = user;
  }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  static void _on_changing(float v, void* user);
  static void _on_change(float v, void* user);
  static void _slider_down(GLWindow* w, const GLPointerEvent& e, void* user);
  static void _slider_up(GLWindow* w, const GLPointerEvent& e, void* user);
  static void _slider_move(GLWindow* w, const GLPointerEvent& e, void* user);
  BiInt toPanel(const BiInt& p) const;
  void formatText();

  float temperature_;
  float before_;  // the set-point when the drag began
  wchar_t text_[kHXValueTextSize] = {0};
  int textUnit_ = -1;
  bool textMoved_ = true;
  bool dragging_ = false;

  std::wstring label_;
  int index_;
  GLText labelText_, tempText_;
  bool fontsLoaded_ = false;
  float labelX_ = 0.0f, tempX_ = 0.0f;
  GLObj lines_;
  HXSlider* slider_ = nullptr;
  UserChangeEvent change_ = nullptr;
  void* changeUser_ = nullptr;
};
