// HXComboScroll — the scrolling list inside a combo box's pop-up. It holds the
// pointer while it shows: a press inside highlights the row under it, a drag
// scrolls (bounce at the ends, sweep after a quick release, a fading
// indicator), a release without a drag chooses the highlighted row, and a
// press outside closes the pop-up without a choice (index -1).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "ui/HXScroller.h"

class HXWScroll;

class HXComboScroll : public GLWindow, public HXScroller::Host {
 public:
  typedef void (*CloseEvent)(int index, void* user);

  // `holder` gets the scroll indicator (it must not scroll with the list).
  HXComboScroll(int width, int visible_height, const std::vector<std::wstring>& items, const std::string& font_path,
                int font_size, GLWindow* parent, CloseEvent close, void* user);

  void SetCloseEvent(CloseEvent fn, void* user) {
    close_ = fn;
    user_ = user;
  }
  // Shows the list scrolled up by `pixels`, without animation.
  void ScrollTo(int pixels);
  // Stops listening (the pop-up is closing).
  void Detach();
  int GetRowHeight() const { return row_; }
  // The highlighted row, or -1.
  int GetHighlight() const { return highlight_ ? highlightRow_ : -1; }
  HXScroller& Scroller() { return scroller_; }
  // The keyboard: Up and Down move the highlight (from the chosen row, -1 for
  // none, when nothing is highlighted), the list following it; KeyChoose picks
  // the highlighted row as a release over it does, KeyCancel closes without a
  // choice.
  void KeyMove(int by, int from);
  void KeyChoose();
  void KeyCancel() { choose(-1); }
  HXWScroll* GetIndicator() const { return indicator_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerMove(GLWindow* sender, const GLPointerEvent& e) override;
  // The wheel scrolls the list; it never chooses.
  bool GetScrolls() const override { return true; }
  void OnMouseWheel(GLWindow* sender, const BiInt& p, long a, float delta, long mods) override;

  // HXScroller::Host
  void ScrollTo(float cameraY) override;
  void ScrollDragStarted() override { highlight_ = false; }
  void ScrollRest() override;

 private:
  bool inside(const BiInt& p) const;
  void press(const BiInt& p);
  void release(const BiInt& p, bool touch);
  void choose(int index);

  std::vector<std::wstring> items_;  // font codes
  std::string font_;
  int fontSize_;
  int row_;
  std::vector<std::unique_ptr<GLText>> texts_;
  std::vector<float> textX_;
  GLObj bar_;
  bool highlight_ = false;
  int highlightRow_ = -1;
  bool pressed_ = false;
  bool detached_ = false;
  GLCamera* camera_ = nullptr;
  HXScroller scroller_;
  HXWScroll* indicator_ = nullptr;
  CloseEvent close_;
  void* user_;
};
