// HXWScroll — the thin scroll indicator at the right edge of a scrolling window.
// It appears with the first value change of a drag or an animation and fades out
// over a quarter of a second once the content comes to rest.
#pragma once

#include "base/vAnimation.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"
#include "ui/HXScrollMath.h"

class HXWScroll : public GLWindow {
 public:
  HXWScroll(int w, int h, int x, int y, GLWindow* parent, int range);

  void SetRange(int range);
  int GetRange() const { return range_; }
  void SetValue(int value);
  int GetValue() const { return value_; }
  void SetColor(const VRGBA* c);
  void FadeOut();
  bool Fading() { return fade_.Playing(); }
  float GetThumbOffset() const { return offset_; }
  float GetStep() const { return thumb_.step; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  int range_;
  int value_ = 0;
  GLTex quad_;
  float offset_ = 0.0f;
  hxscroll::Thumb thumb_;
  int height_;
  VRGBA color_{255, 255, 255, 255};
  vAnimation fade_;
};
