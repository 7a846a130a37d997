// HXWListElement — what list rows and the control elements inside them share: an
// armed flag that turns a press into a click, and CancelClick(), which the list
// calls when a press turns into a scroll so that the press never acts.
#pragma once

#include "gl/GLWindow.h"

class HXWListElement : public GLWindow {
 public:
  enum { kRow = 0, kControl = 1 };

  explicit HXWListElement(int kind = kRow) : type_(kind) {}

  // 0 for rows, 1 for control elements.
  int GetType() const { return type_; }
  bool GetArmed() const { return armed_; }
  virtual void CancelClick() { armed_ = false; }

 protected:
  bool armed_ = false;

 private:
  int type_;
};
