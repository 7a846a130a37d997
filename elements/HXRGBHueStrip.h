// HXRGBHueStrip — the lamp's hue strip. Pressing or dragging on it picks the
// colour of the column under the pointer (a preview); the release reports the
// last picked colour. Columns are read from the strip's own pixels, whatever
// their depth, and a pointer at the strip's right edge picks its last column.
// The keyboard moves the pick by 1 % of the strip (Left, Right), 10 % (the
// page keys) or to its ends (Home, End), each step a tap there.
#pragma once

#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"
#include "ui/HXDragAlong.h"
#include "ui/HXKeyNav.h"

class HXRGBHueStrip : public HXDragAlong<GLWindow>, public HXKeyControl {
 public:
  typedef void (*ColorEvent)(const VRGBA& colour, void* user);

  HXRGBHueStrip(int width, int height, int left, int top, GLWindow* parent);

  void SetColorEvent(ColorEvent fn, void* user) {
    colour_ = fn;
    colourUser_ = user;
  }
  void SetColorChangeEvent(ColorEvent fn, void* user) {
    change_ = fn;
    changeUser_ = user;
  }
  // The colour of the strip's column under window pixel x (clamped to the strip).
  static bool PickAt(int x, int windowWidth, VRGBA& out);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  bool KeyActivate(bool, bool) override { return false; }
  bool KeyStep(Step step, bool down, bool repeat) override;

 private:
  void DragPress(int x) override { pick(x); }
  void DragMove(int x) override;
  void DragRelease() override;
  void pick(int x);

  GLTex strip_;
  GLObj back_;
  VRGBA picked_{255, 0, 0, 255};
  bool pressed_ = false;
  int width_;
  int keyX_ = -1;  // where the keyboard last picked, -1 before it did
  ColorEvent colour_ = nullptr;
  void* colourUser_ = nullptr;
  ColorEvent change_ = nullptr;
  void* changeUser_ = nullptr;
};
