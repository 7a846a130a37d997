// HXWSettings — the settings dialog, read from and saved to "settings.xml".
// Its first page holds the four display and start preferences; the page
// arrow turns to a second page with the screen scale (follow the screen, or a
// fixed percentage), full screen at start, automatic reconnection and, on a
// desktop without a keyring, keeping saved passwords in a file; then to the
// pages other parts of the program added (app/HXWSettingsPage.h), and back.
// The version text (client, then the server's once it answered) and cancel /
// save / Logout stay on every page. Saving changes only the values the window shows: what
// else the file holds (the window's place, tags of a later version) is kept.
// The shell reads GetLogOut() when the window is destroyed.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "app/HXWSettingsPage.h"
#include "gl/GLText.h"
#include "model/SettingsFile.h"
#include "ui/HXWinBase.h"

class HXButton;
class HXCheckBox;
class HXLRPlus;

class HXWSettings : public HXWinBase {
 public:
  enum Box { kShowWelcome, kShowLogin, kFahrenheit, kWindowFx, kBoxCount };
  enum Btn { kCancel, kSave, kLogout, kButtonCount };
  // The second page's check boxes.
  enum More { kFullscreen, kReconnect, kPasswordFile, kMoreCount };
  // The scale choices in the stepper's order: 0 follows the screen, then
  // kScalePercents.
  static constexpr int kScaleChoiceCount = 1 + static_cast<int>(sizeof(kScalePercents) / sizeof(kScalePercents[0]));

  HXWSettings(long width, long height, long left, long top);
  ~HXWSettings() override;

  bool GetLogOut() const { return m_logout.load(); }
  // Null before creation; for tests and the layout.
  HXCheckBox* GetBox(int i) const { return i >= 0 && i < kBoxCount ? m_boxes[i] : nullptr; }
  HXButton* GetButton(int i) const { return i >= 0 && i < kButtonCount ? m_buttons[i] : nullptr; }
  HXCheckBox* GetMore(int i) const { return i >= 0 && i < kMoreCount ? m_more[i] : nullptr; }
  // The arrow that turns to the next page, and the scale stepper's arrows
  // (null until the stepper is made).
  HXLRPlus* GetPageArrow() const { return m_pageArrow; }
  HXLRPlus* GetScaleDown() const;
  HXLRPlus* GetScaleUp() const;
  HXSettingsChoice* GetScaleChoice() const { return m_scale; }
  // "desk" or "wall": the distance "follow screen" sizes the stage for.
  HXSettingsChoice* GetDistanceChoice() const { return m_distance; }
  int GetPage() const { return m_page; }
  // The window's own pages and the added ones.
  int GetPageCount() const { return static_cast<int>(m_pageRows.size()); }
  // The rows of a page (empty for a page that does not exist).
  std::vector<GLWindow*> GetPageRows(int page) const;
  // Where row i of a page goes, in the window's pixels.
  int RowTop(int i) const;
  // The scale shown: 0 follows the screen, else a percentage.
  int GetScalePercent() const;

  // Display thread: the answer of the credential-store probe this window
  // started. The password-file choice shows only where no store answers (or
  // where it is already on, so that it can be turned off).
  void SetKeyringAnswers(bool answers);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  void onButton(int which);
  void showPage(int page);
  void save();
  static void onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self);
  static void onTouch(GLWindow* w, long, const BiInt&, void* self);

  HXCheckBox* m_boxes[kBoxCount] = {};
  HXButton* m_buttons[kButtonCount] = {};
  HXCheckBox* m_more[kMoreCount] = {};
  HXLRPlus* m_pageArrow = nullptr;
  HXSettingsChoice* m_scale = nullptr;  // its index is the stepper's order
  HXSettingsChoice* m_distance = nullptr;
  int m_page = 0;
  // Every page's rows, the window's own two first.
  std::vector<std::vector<GLWindow*>> m_pageRows;
  std::vector<std::unique_ptr<HXSettingsPage>> m_added;
  float m_unit = 1.0f;                // 1, or 1.5 on the big stage
  bool m_passwordFileWanted = false;  // shown on the second page
  std::atomic<bool> m_logout{false};
  std::atomic<bool> m_closing{false};
  GLText m_version;
  float m_versionX = 0, m_versionY = 0;
  bool m_versionLoaded = false;
};
