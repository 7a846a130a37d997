// HXChrTDay — one day tab of the weekly program: a label on a coloured
// background, normal, pressed or selected. A click selects it; the owner's
// click callback (run after the tab's own handler) switches the day.
// Display thread only (see the thread rule in gl/GLWinMng.h).
#pragma once

#include <string>

#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "ui/HXKeyNav.h"
#include "ui/HXPressable.h"

class HXChrTDay : public HXPressable, public HXKeyControl {
 public:
  HXChrTDay(int width, int height, int left, int top, GLWindow* parent);

  void SetLabel(const std::wstring& label);
  std::wstring GetLabel() const;
  void SetSelected(bool selected);
  bool GetSelected() const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  // Selects the tab; the owner's click callback runs after it.
  void OnActivate() override;
  void OnPressChanged(bool pressed) override;

 private:
  void setColour(const VRGBA& c);

  std::wstring label_;
  bool selected_ = false;
  VRGBA colour_;
  bool colourDirty_ = true;
  GLObj back_;
  GLText text_;
  bool fontLoaded_ = false;
};
