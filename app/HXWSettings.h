// HXWSettings — the settings dialog, read from and saved to "settings.xml".
// Its first page holds the four display and start preferences; "more" turns
// to a second page with the screen scale (follow the screen, or a fixed
// percentage), full screen at start, automatic reconnection and, on a desktop
// without a keyring, keeping saved passwords in a file. The version text
// (client, then the server's once it answered) and cancel / save / Logout
// stay on both pages. Saving changes only the values the window shows: what
// else the file holds (the window's place, tags of a later version) is kept.
// The shell reads GetLogOut() when the window is destroyed.
#pragma once

#include <atomic>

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
  // The arrow that turns to the other page, and the scale stepper's arrows.
  HXLRPlus* GetPageArrow() const { return m_pageArrow; }
  HXLRPlus* GetScaleDown() const { return m_scaleDown; }
  HXLRPlus* GetScaleUp() const { return m_scaleUp; }
  int GetPage() const { return m_page; }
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
  void onArrow(GLWindow* which);
  void showPage(int page);
  void save();
  static void onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self);
  static void onTouch(GLWindow* w, long, const BiInt&, void* self);

  HXCheckBox* m_boxes[kBoxCount] = {};
  HXButton* m_buttons[kButtonCount] = {};
  HXCheckBox* m_more[kMoreCount] = {};
  HXLRPlus* m_pageArrow = nullptr;
  HXLRPlus* m_scaleDown = nullptr;
  HXLRPlus* m_scaleUp = nullptr;
  int m_page = 0;
  int m_scaleChoice = 0;              // index into the stepper's order
  bool m_passwordFileWanted = false;  // shown on the second page
  std::atomic<bool> m_logout{false};
  std::atomic<bool> m_closing{false};
  GLText m_version;
  float m_versionX = 0, m_versionY = 0;
  bool m_versionLoaded = false;
  // The scale row: its caption and the value between the arrows.
  GLText m_scaleText;
  float m_scaleLabelX = 0, m_scaleValueX = 0, m_scaleY = 0, m_pixelToUnit = 0;
  bool m_scaleTextLoaded = false;
};
