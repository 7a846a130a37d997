// HXChrThermo — the weekly chrono-thermostat element. It fills its row: seven
// day tabs, a scrolling panel of 24 hour rows (a set-point slider each, 5 to
// 35 °C), and an on/off switch. Edits stay in the element and leave as one
// 673-byte block (HXChrProgram) when the element is destroyed, that is when
// its window closes, also by a logout, a reload or quitting: the shell lets the
// destroyed windows go and the send queue drain before it closes the session.
//
// Threads: gestures, drawing and the final send on the display thread
// (gl/GLWinMng.h), server blocks on the receive thread with the data lock held.
// The program lives under the element's own lock; a server block becomes data
// there and reaches the rows and the switch on the display thread, so no window
// is touched from the receive thread. Unsent edits survive server blocks.
#pragma once

#include <mutex>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "elements/HXChrProgram.h"
#include "gl/GLObj.h"
#include "ui/HXWListElement.h"

class HXChrTDay;
class HXChrTemp;
class HXScrollPanel;
class HXSwitch;

class HXChrThermo : public HXWListElement {
 public:
  HXChrThermo(GLWindow* parent, HXELEMENTDATA* element);
  ~HXChrThermo() override;

  void OnDayClick(HXChrTDay* day);
  void OnUserChange(float celsius, int hour);
  static void _on_onoff(bool on, void* user);
  void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDestroy(GLWindow* sender) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  // For the owner's tests and tools: a copy of the program, the selected day.
  HXChrProgram GetProgram() const;
  int GetSelectedDay() const;
  HXChrTDay* GetDay(int i) const { return i >= 0 && i < HXChrProgram::kDays ? days_[i] : nullptr; }
  HXChrTemp* GetHour(int i) const { return i >= 0 && i < HXChrProgram::kHours ? hours_[i] : nullptr; }
  HXSwitch* GetSwitch() const { return switch_; }
  HXScrollPanel* GetPanel() const { return panel_; }

 private:
  static void _day_click(GLWindow* w, const GLPointerEvent& e, void* user);
  static void _on_user_change(float celsius, int hour, void* user);
  // Shows the selected day's set-points in the rows (display thread).
  void showDay();
  void applyServerBlock();
  void sendOnce();

  HXData* data_ = nullptr;
  mutable std::mutex lock_;
  HXChrProgram program_;
  int day_ = 0;
  bool serverChanged_ = false;
  bool sent_ = false;

  GLObj back_, lines_;
  HXSwitch* switch_ = nullptr;
  HXScrollPanel* panel_ = nullptr;
  HXChrTDay* days_[HXChrProgram::kDays] = {};
  HXChrTemp* hours_[HXChrProgram::kHours] = {};
};
