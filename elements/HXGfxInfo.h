// HXGfxInfo — one of two tinted pictures, "gfxinfo" "off" while the server
// parameter is zero and "gfxinfo" "on" otherwise, each in the colour the
// description gives it ("color0", "color1"). It takes no gestures.
#pragma once

#include <atomic>

#include "app/model/HXData.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXGfxInfo : public HXWListElement, public HXFuncObj {
 public:
  HXGfxInfo(GLWindow* parent, HXELEMENTDATA* element);
  ~HXGfxInfo() override;

  bool GetState() const { return state_.load(std::memory_order_relaxed); }
  // Tints of the zero-state and the non-zero-state picture.
  VRGBA GetColor0() const { return color0_; }
  VRGBA GetColor1() const { return color1_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  HXData* data_ = nullptr;
  std::atomic<bool> state_{false};
  VRGBA color0_, color1_;  // white: the pictures' own colours
  GLTex on_, off_;
};
