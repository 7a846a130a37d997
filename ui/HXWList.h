// HXWList — the list of a window of the interface description: one row per list
// element, stacked from the top (on a stage wide enough, in reading order over
// columns of at least a portrait row each), scrolled by dragging (HXScroller), with its scroll
// indicator in the window that holds the list.
//
// Rows and their control elements get their own pointer events first (so a press
// arms them); the list installs itself as their event callbacks too, so the same
// press starts the list's scrolling. A press that becomes a drag disarms every row.
#pragma once

#include <vector>

#include "model/HXInterface.h"
#include "ui/HXScrollArea.h"
#include "ui/HXWGraphOpen.h"

class HXWElement;

class HXWList : public HXScrollArea {
 public:
  typedef void (*ReadyEvent)(void* user);
  typedef void (*ChangeClick)(HXWINDOWDESC* desc, void* user);

  HXWList(HXWINDOWDESC* desc, int w, int h, int x, int y, GLWindow* parent, ReadyEvent ready, void* readyUser,
          ChangeClick changeClick, void* changeUser);

  void SetOnChangeClick(ChangeClick fn, void* user);

  size_t GetRowCount() const { return rows_.size(); }
  HXWElement* GetRow(size_t i) const { return i < rows_.size() ? rows_[i] : nullptr; }
  int GetTotalHeight() const { return total_; }
  // How many columns of rows a list `width` pixels wide has.
  static int Columns(int width);
  // Whether a row of this kind fills a page of the list (and, on a wide
  // list, a line across all its columns).
  static bool FillsPage(int kind);
  // Height of a row for an element kind in a list `listHeight` pixels tall.
  static int RowHeight(int kind, int listHeight);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void ScrollDragStarted() override;
  // A press held still on a row opens its history graph (ui/HXWGraphOpen.h).
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;

 private:
  // A control element sits inside its row: its point goes through the row too.
  BiInt ToArea(GLWindow* child, const BiInt& p) const override;

  HXWINDOWDESC* desc_;
  std::vector<HXWElement*> rows_;
  int total_ = 0;
  ReadyEvent ready_;
  void* readyUser_;
  ChangeClick change_;
  void* changeUser_;
  GLWindow* scrollHolder_;
  hxgraph::LongPress longPress_;
};
