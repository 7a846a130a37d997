// HXComboWin — the pop-up of a combo box: a top-level window that grows out of
// the box's bottom edge (or, near the stage's bottom, upward from its top edge)
// and holds the scrolling list of items. Close() shrinks it; it destroys
// itself when the closing animation ends.
//
// It keeps the combo box only as a pointer that a reload or a logout may have
// freed: every use checks, under the window lock, that the box still exists,
// and a pop-up whose box has gone closes itself.
#pragma once

#include <string>
#include <vector>

#include "base/vAnimation.h"
#include "gl/GLObj.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"

class HXComboScroll;

// While it shows it holds the keyboard: Up and Down choose, Return or Space
// picks, Escape closes without a choice.
class HXComboWin : public GLWindow, public HXKeyScope {
 public:
  typedef void (*CloseEvent)(int index, void* user);

  HXComboWin(GLWindow* combo, const std::vector<std::wstring>& items, const std::string& font_path, int font_size,
             CloseEvent close, void* user);

  void Close();
  bool OpensDownward() const { return down_; }
  bool Closing() const { return closing_; }
  bool Animating() { return opening_.Playing() || closingAnim_.Playing(); }
  int GetFullHeight() const { return full_; }
  HXComboScroll* GetList() const { return list_; }

  // Row height and the list's visible height for a font size, item count and
  // stage height: r = trunc(font × 1.3), min(r × n, (S / 2 / r) × r + r).
  static int RowHeight(int font_size);
  static int VisibleHeight(int font_size, int count, int stage_height);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  // HXKeyScope
  bool KeyActive() override { return !closing_; }
  bool KeyEscape() override;
  bool KeyOwn(unsigned long code, bool down, bool repeat, long mods) override;

 private:
  static void _on_list_close(int index, void* user);
  static void _on_closed(vAnimation* a, float end, void* user);
  void shape();
  void place(int h);
  bool comboAlive() const;  // window lock held

  GLWindow* combo_;
  std::vector<std::wstring> items_;
  std::string font_;
  int fontSize_;
  CloseEvent close_;
  void* user_;
  HXComboScroll* list_ = nullptr;
  GLObj back_, border_;
  bool down_ = true;
  bool closing_ = false;
  vAnimation opening_, closingAnim_;
  int width_ = 0, full_ = 0, left_ = 0, top_ = 0, anchor_ = 0;
};
