// HXWList — the list of a window of the interface description: one row per list
// element, stacked from the top, scrolled by dragging (HXScroller), with its scroll
// indicator in the window that holds the list.
//
// Rows and their control elements get their own pointer events first (so a press
// arms them); the list installs itself as their event callbacks too, so the same
// press starts the list's scrolling. A press that becomes a drag disarms every row.
#pragma once

#include <vector>

#include "app/HXInterface.h"
#include "gl/GLWindow.h"
#include "ui/HXScroller.h"

class HXWElement;
class HXWScroll;

class HXWList : public GLWindow, public HXScroller::Host {
 public:
  typedef void (*ReadyEvent)(void* user);
  typedef void (*ChangeClick)(HXWINDOWDESC* desc, void* user);

  HXWList(HXWINDOWDESC* desc, int w, int h, int x, int y, GLWindow* parent, ReadyEvent ready,
          void* readyUser, ChangeClick changeClick, void* changeUser);

  void SetOnChangeClick(ChangeClick fn, void* user);

  size_t GetRowCount() const { return rows_.size(); }
  HXWElement* GetRow(size_t i) const { return i < rows_.size() ? rows_[i] : nullptr; }
  int GetTotalHeight() const { return total_; }
  HXWScroll* GetScroll() const { return scroll_; }
  HXScroller& Scroller() { return scroller_; }
  // Height of a row for an element kind in a list `listHeight` pixels tall.
  static int RowHeight(int kind, int listHeight);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseMove(GLWindow* sender, const BiInt& p, long held) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchMove(GLWindow* sender, long id, const BiInt& p) override;

  // Routing of the children's events into the list (user = the list).
  static void _mouse_down_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user);
  static void _mouse_up_static(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long f, void* user);
  static void _mouse_move_static(GLWindow* w, const BiInt& p, long held, void* user);
  static void _touch_down_static(GLWindow* w, long id, const BiInt& p, long f, void* user);
  static void _touch_up_static(GLWindow* w, long id, const BiInt& p, long f, void* user);
  static void _touch_move_static(GLWindow* w, long id, const BiInt& p, void* user);

  // HXScroller::Host
  void ScrollTo(float y) override;
  bool ScrollCaptureBusy() override;
  void ScrollCapture(bool take) override;
  void ScrollDragStarted() override;
  void ScrollRest() override;

 private:
  static BiInt toList(GLWindow* w, const BiInt& p);

  HXWINDOWDESC* desc_;
  std::vector<HXWElement*> rows_;
  int total_ = 0;
  GLCamera* camera_ = nullptr;
  ReadyEvent ready_;
  void* readyUser_;
  ChangeClick change_;
  void* changeUser_;
  GLWindow* scrollHolder_;
  HXWScroll* scroll_ = nullptr;
  HXScroller scroller_;
};
