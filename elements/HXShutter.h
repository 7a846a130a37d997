// HXShutter — three command zones across the element: down, stop, up. A click
// sends the zone's command as one signed byte (1 down, 2 stop, 3 up); the lit
// picture shows the last command sent or reported, not the zone pressed.
// The keyboard clicks the zones in the order of their pictures: Left down,
// Space or Return stop, Right up.
#pragma once

#include <atomic>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "gl/GLTex.h"
#include "ui/HXFuncObj.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWListElement.h"

class HXShutter : public HXWListElement, public HXFuncObj, public HXKeyControl {
 public:
  enum { kNone = 0, kDown = 1, kStop = 2, kUp = 3 };

  HXShutter(GLWindow* parent, HXELEMENTDATA* element);
  ~HXShutter() override;

  int GetState() const { return state_.load(std::memory_order_relaxed); }
  int GetPressedZone() const { return zone_; }
  HXData* GetBinding() const { return data_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;
  bool KeyActivate(bool down, bool repeat) override;
  bool KeyStep(Step step, bool down, bool repeat) override;

  virtual void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  void press(int x);
  void click();

  HXData* data_ = nullptr;
  // "arrow_up" on/off, "arrow_down" on/off, "hand" on/off.
  GLTex upOn_, upOff_, downOn_, downOff_, handOn_, handOff_;
  std::atomic<int> state_{kNone};
  int zone_ = kStop;
  int zoneWidth_ = 0;
};
