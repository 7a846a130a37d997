// HXWSettings — the settings dialog: four display and start preferences read
// from and saved to "settings.xml", the version text (client, then the
// server's once it answered), and cancel / save / Logout. The shell reads
// GetLogOut() when the window is destroyed.
#pragma once

#include <atomic>

#include "gl/GLText.h"
#include "ui/HXWinBase.h"

class HXButton;
class HXCheckBox;

class HXWSettings : public HXWinBase {
 public:
  enum Box { kShowWelcome, kShowLogin, kFahrenheit, kWindowFx, kBoxCount };
  enum Btn { kCancel, kSave, kLogout, kButtonCount };

  HXWSettings(long width, long height, long left, long top);
  ~HXWSettings() override;

  bool GetLogOut() const { return m_logout.load(); }
  // Null before creation; for tests and the layout.
  HXCheckBox* GetBox(int i) const { return i >= 0 && i < kBoxCount ? m_boxes[i] : nullptr; }
  HXButton* GetButton(int i) const { return i >= 0 && i < kButtonCount ? m_buttons[i] : nullptr; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  void onButton(int which);
  void save();
  static void onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self);
  static void onTouch(GLWindow* w, long, const BiInt&, void* self);

  HXCheckBox* m_boxes[kBoxCount] = {};
  HXButton* m_buttons[kButtonCount] = {};
  std::atomic<bool> m_logout{false};
  std::atomic<bool> m_closing{false};
  GLText m_version;
  float m_versionX = 0, m_versionY = 0;
  bool m_versionLoaded = false;
};
