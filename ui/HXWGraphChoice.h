// HXWGraphChoice — one of the graph window's range choices ("24 h", "7 days",
// "30 days"): a flat button that shows whether it is the range chosen. A click
// (or Space or Return on its focus) picks it. Display thread.
#pragma once

#include <string>

#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "ui/HXKeyNav.h"
#include "ui/HXPressable.h"

class HXWGraph;

class HXWGraphChoice : public HXPressable, public HXKeyControl {
 public:
  HXWGraphChoice(HXWGraph* graph, int index, const wchar_t* text, int w, int h, int x, int y);

  int GetIndex() const { return index_; }
  const std::wstring& GetText() const { return text_; }
  void SetChosen(bool on) { chosen_ = on; }
  bool GetChosen() const { return chosen_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  void OnActivate() override;

 private:
  void shape();

  HXWGraph* graph_;
  int index_;
  std::wstring text_;
  bool chosen_ = false;
  GLObj back_, edge_;
  GLText label_;
  bool fontLoaded_ = false;
};
