// HXComboBox — a box showing the chosen text of a list of items; a press opens
// the pop-up list (HXComboWin) under it, or above it near the stage's bottom.
//
// Threads: the user's choice, the drop-down's server value and the layout of
// the shown text all reach it on the display thread (gl/GLWinMng.h); the
// selection is an atomic and items and the shown text keep their own locks
// so that waits and tests may read them from their own thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "base/vMutex.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"

class HXComboWin;

// The keyboard's ring reaches it; Space or Return opens it as a press does.
class HXComboBox : public GLWindow, public HXKeyControl {
 public:
  typedef void (*SelectEvent)(int index, void* user);

  HXComboBox(long width, long height, long left, long top, const char* font_path, int font_size, GLWindow* parent);
  HXComboBox(long width, long height, long left, long top, const std::string& font_path, int font_size,
             GLWindow* parent);
  ~HXComboBox() override;

  void AddItem(const wchar_t* text);
  void AddItem(const std::wstring& text);
  void AddItem(const char* text);  // UTF-8
  void AddItem(const std::string& text);
  void RemoveItem(int index);
  std::wstring GetItem(int index);   // empty when out of range
  std::string GetIntemC(int index);  // the same in UTF-8
  int GetItemCount();

  // Ignored when out of range. Calls the select change event when the
  // selection changed, whoever asked for it.
  void SelectItem(int index);
  int SelectedItem() const { return selected_.load(); }
  std::wstring GetShownText();
  bool IsOpen() const { return open_.load(); }
  // The pop-up while it shows (window lock held by the caller), else null.
  HXComboWin* GetPopup() const { return popup_; }

  void SetSelectChangeEvent(SelectEvent fn, void* user);
  // Only when the user picked a different item in the pop-up.
  void SetUserSelectChangeEvent(SelectEvent fn, void* user);
  void SetEnabled(bool enabled) override;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;

 private:
  void init(long width, long height, long left, long top, int font_size, GLWindow* parent);
  void open();
  bool select(int index);  // true when the selection changed
  static void _on_close(int index, void* user);
  static void _on_popup_destroyed(GLWindow* w, void* user);

  std::string fontPath_;  // any length: the program folder is not ours to bound
  int fontSize_;

  vMutex itemLock_;
  std::vector<std::wstring> items_;
  std::atomic<int> selected_{-1};

  vMutex textLock_;  // the shown text and its colour
  std::wstring shown_;
  VRGBA textColor_{255, 255, 255, 255};
  bool textDirty_ = true;

  // Display thread.
  std::wstring drawn_;  // font codes
  GLText render_;
  bool fontLoaded_ = false;
  float textX_ = 0.0f;
  GLObj back_;
  GLTex up_, down_;

  std::atomic<bool> created_{false};
  std::atomic<bool> open_{false};
  HXComboWin* popup_ = nullptr;  // under the window lock
  SelectEvent select_ = nullptr;
  void* selectUser_ = nullptr;
  SelectEvent userSelect_ = nullptr;
  void* userSelectUser_ = nullptr;
};
