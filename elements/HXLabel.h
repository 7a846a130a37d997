// HXLabel — shows a server parameter's value as text, right-aligned in its row.
//
// The value arrives on the session's receive thread, possibly before the
// element's font exists: it is kept as data under the element's own lock and
// laid out on the display thread when the next frame draws it.
#pragma once

#include <string>

#include "model/HXData.h"
#include "base/vMutex.h"
#include "gl/GLText.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXLabel : public HXWListElement, public HXFuncObj {
 public:
  HXLabel(GLWindow* parent, HXELEMENTDATA* element);
  ~HXLabel() override;

  // The text last taken from the binding (the euro sign as U+20AC).
  std::wstring GetText();
  // Where the text drawn last is centred (scene units), for tests.
  float GetTextX() const { return x_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  void take();  // the data lock held

  HXData* data_ = nullptr;
  vMutex lock_;  // text_ and dirty_ (the receive thread writes them)
  std::wstring text_;
  bool dirty_ = true;
  // Display thread only.
  std::wstring drawn_;  // font codes
  GLText render_;
  bool fontLoaded_ = false;
  float x_ = 0.0f;
};
