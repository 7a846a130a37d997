// HXEdit — the program's single-line text field: a dark box with the text (or
// a password's mask), a blinking caret while it has the focus, and horizontal
// scrolling that keeps the caret visible. Keys arrive from the event manager,
// typed on a hardware keyboard or injected by the on-screen keyboard; Return,
// Tab and Escape are left to the window that hosts the field.
#pragma once

#include <cstdint>
#include <string>

#include "elements/HXEditText.h"
#include "base/vMutex.h"
#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"

// While it has the focus it takes every key (HXKeyText): typing never moves
// the keyboard's focus ring.
class HXEdit : public GLWindow, public HXKeyText {
 public:
  HXEdit(long width, long height, long left, long top, const char* font_path, int font_size, GLWindow* parent);
  ~HXEdit() override;

  // Before the field exists on screen the text is kept and applied at creation.
  void SetText(const std::wstring& text);
  void SetText(const wchar_t* text) { SetText(std::wstring(text ? text : L"")); }
  std::wstring GetText();
  void SetPassword(bool on);
  bool GetPassword() {
    vMutexLocker l(m_lock);
    return m_text.GetPassword();
  }
  void SetFontColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // What is drawn: the text in font codes, or the mask.
  std::wstring GetShownText();

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnFocus(GLWindow* sender) override;
  void OnLostFocus(GLWindow* sender) override;
  void OnKeyDown(GLWindow* sender, unsigned long code, const char* text, const wchar_t* wtext, long mods) override;

 private:
  void restartBlink();

 public:
  // How long the caret stays on, then off (0: the usual half second). A test
  // that compares frames sets it long, so a slow machine never catches the
  // caret off.
  static void SetBlinkMsForTesting(uint32_t ms);

 private:
  vMutex m_lock;  // the text and mask (edits and drawing on the display thread; tests read them)
  HXEditText m_text;
  std::wstring m_pending;
  bool m_hasPending = false;
  bool m_created = false;

  std::string m_fontPath;
  int m_fontSize;
  GLText m_render;
  VRGBA m_color{255, 255, 255, 255};
  GLObj m_caret;
  GLObj m_background;

  bool m_focus = false;
  bool m_blinkOn = true;
  uint64_t m_blinkSince = 0;
};
