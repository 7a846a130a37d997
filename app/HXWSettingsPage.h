// HXWSettingsPage — pages of the settings window that other parts of the
// program add from files of their own.
//
// A page is a class with three steps: Create makes its rows from the values
// "settings.xml" holds, Save puts what the rows show back into the settings
// when the user saves, and Apply (optional) makes what applies at once
// happen after the file was handed to the I/O thread. Its rows are laid out
// by the window (HXSettingsRows): one control a row, at most
// kSettingsPageRows, down the window's width, at every stage size and scale.
//
// A part of the program adds its page once, at start-up, before the settings
// window first opens (main thread):
//
//   class KioskPage : public HXSettingsPage {
//     const wchar_t* Name() const override { return L"kiosk"; }
//     void Create(HXSettingsRows& rows, const HXSettings& st) override {
//       pin_ = rows.AddCheck(L"ask for a PIN", st.kiosk_pin);
//     }
//     void Save(HXSettings& st) const override { st.kiosk_pin = pin_->GetChecked(); }
//     HXCheckBox* pin_ = nullptr;
//   };
//   hx_settings_add_page([] { return std::unique_ptr<HXSettingsPage>(new KioskPage); });
//
// The window makes a fresh page object each time it opens and deletes it
// when it closes: a page keeps pointers to its rows only for that time.
// The page arrow turns through the window's own pages, then the added ones
// in the order they were added, then back to the first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "model/SettingsFile.h"

class HXCheckBox;
class HXLRPlus;

constexpr int kSettingsPageRows = 5;

// A row that steps through a list of values: its caption at the left, the
// value between two arrows at the right end. The arrows stop at the ends.
class HXSettingsChoice : public GLWindow {
 public:
  HXSettingsChoice(int width, int left, int top, const wchar_t* caption, std::vector<std::wstring> values, int index,
                   GLWindow* parent);
  int GetIndex() const { return index_; }
  void SetIndex(int i);
  const std::wstring& GetValue() const { return values_[size_t(index_)]; }
  HXLRPlus* GetDown() const { return down_; }
  HXLRPlus* GetUp() const { return up_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  static void onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self);
  static void onTouch(GLWindow* w, long, const BiInt&, void* self);

  std::wstring caption_;
  std::vector<std::wstring> values_;
  int index_ = 0;
  HXLRPlus* down_ = nullptr;
  HXLRPlus* up_ = nullptr;
  GLText text_;
  bool loaded_ = false;
  float captionX_ = 0, valueX_ = 0, textY_ = 0;
};

// The rows of one page, as the window lays them out. Display thread, in the
// page's Create.
class HXSettingsRows {
 public:
  HXSettingsRows(GLWindow* window, int left, int width, std::vector<int> rowTops);
  // Null once the page has kSettingsPageRows rows.
  HXCheckBox* AddCheck(const wchar_t* caption, bool checked);
  HXSettingsChoice* AddChoice(const wchar_t* caption, std::vector<std::wstring> values, int index);
  // Every row made, for showing and hiding the page.
  const std::vector<GLWindow*>& Windows() const { return windows_; }
  int Count() const { return static_cast<int>(windows_.size()); }

 private:
  GLWindow* window_;
  int left_, width_;
  std::vector<int> tops_;
  std::vector<GLWindow*> windows_;
};

class HXSettingsPage {
 public:
  virtual ~HXSettingsPage() = default;
  // A short name for the page (for the keyboard's and a reader's sake).
  virtual const wchar_t* Name() const = 0;
  virtual void Create(HXSettingsRows& rows, const HXSettings& st) = 0;
  virtual void Save(HXSettings& st) const = 0;
  virtual void Apply(const HXSettings& st) { (void)st; }
};

using HXSettingsPageMaker = std::unique_ptr<HXSettingsPage> (*)();

// Adds a page after those added before (the same maker twice counts once).
// Main thread, before the settings window opens.
void hx_settings_add_page(HXSettingsPageMaker maker);
// For tests: back to the window's own pages.
void hx_settings_clear_pages();
// A new page from every maker added, in order (display thread).
std::vector<std::unique_ptr<HXSettingsPage>> hx_settings_make_pages();
