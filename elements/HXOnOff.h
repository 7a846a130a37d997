// The shared body of the on/off control elements (switch, power and pulse keys):
// one binding read as a byte, a "reverse" flag that swaps the pictures, two
// pictures from the function catalogue placed at the right end of the row.
#pragma once

#include <atomic>

#include "model/HXData.h"
#include "ui/HXFuncObj.h"
#include "model/HXInterface.h"
#include "gl/GLTex.h"
#include "ui/HXWListElement.h"

class HXOnOff : public HXWListElement, public HXFuncObj {
 public:
  ~HXOnOff() override;

  bool GetValue() const { return value_.load(std::memory_order_relaxed); }
  bool GetReverse() const { return reverse_; }
  HXData* GetBinding() const { return data_; }
  // What the element shows: value XOR reverse ("on" picture when true).
  bool Shown() const { return GetValue() != reverse_; }
  // The widest of its two pictures, in pixels (0 before the catalogue loads).
  int PictureWidth() const;
  // The width a row's element of these pictures is made with: the layout's,
  // or the pictures' and their margin where that is wider (a narrow stage of
  // the big variant), so that no picture is ever cut.
  static int RowWidth(int onPart, int offPart);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  virtual void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 protected:
  // Catalogue entries of the "on" and "off" pictures.
  HXOnOff(int onPart, int offPart);
  // Bound to entry 0 of the record's bindings, reverse from its parameter block.
  void bindRecord(HXELEMENTDATA* element);
  void bind(HXData* data);
  void setValue(bool v) { value_.store(v, std::memory_order_relaxed); }
  // Sends the value as one byte when bound.
  void send(bool v);

  HXData* data_ = nullptr;
  GLTex on_, off_;  // pictures 0 and 1
  bool reverse_ = false;
  bool placedByRow_ = true;

 private:
  std::atomic<bool> value_{false};
  int onPart_, offPart_;
};
