// The plain widgets the shell windows reuse, drawn from the window skin:
// HXButton (a push button with a caption), HXCheckBox (a box with a mark and a
// caption; check, radio and star marks) and HXLRPlus (an arrow or plus key).
// Owners install their own click callbacks; the widgets only draw their state.
#pragma once

#include <string>

#include "base/vMutex.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"

class HXButton : public GLWindow {
 public:
  HXButton(long width, long left, long top, const wchar_t* caption, GLWindow* parent);
  // The height every button is created with (the skin's button part).
  static int GetButtonHeight();
  bool GetPressed() const { return pressed_; }
  const std::wstring& GetCaption() const { return caption_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;

 private:
  void shape();
  void setPressed(bool on);
  GLTex face_;
  GLText text_;
  bool fontLoaded_ = false;
  std::wstring caption_;
  bool pressed_ = false;
};

class HXCheckBox : public GLWindow {
 public:
  enum { kCheck = 0, kRadio = 1, kStar = 2 };

  HXCheckBox(long width, long left, long top, const wchar_t* caption, int mode, GLWindow* parent);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool on) { checked_ = on; }
  bool GetPressed() const { return pressed_; }
  int GetMode() const { return mode_; }
  void SetEnabled(bool enabled) override;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseClick(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchClick(GLWindow* sender, long id, const BiInt& p) override;

 private:
  void act();
  void setPressed(bool on);
  int mode_;
  bool pressed_ = false;
  GLTex box_, mark_;
  bool checked_ = false;
  GLText text_;
  bool fontLoaded_ = false;
  std::wstring caption_;
  float captionX_ = 0, captionY_ = 0.1f;
  vMutex colorLock_;  // the caption colour may change from another thread
  VRGBA captionColor_{255, 255, 255, 255};
};

class HXLRPlus : public GLWindow {
 public:
  enum { kLeft = -1, kNone = 0, kRight = 1, kPlus = 2 };

  HXLRPlus(int left, int top, int width, int height, GLWindow* parent);
  void SetType(int kind);
  int GetType() const { return kind_; }
  bool GetPressed() const { return pressed_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseDown(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnMouseUp(GLWindow* sender, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) override;
  void OnTouchDown(GLWindow* sender, long id, const BiInt& p, long flags) override;
  void OnTouchUp(GLWindow* sender, long id, const BiInt& p, long flags) override;

 private:
  // Left arrow up/down, right arrow up/down, plus up/down.
  GLTex pics_[6];
  int kind_ = kLeft;
  bool pressed_ = false;
};
