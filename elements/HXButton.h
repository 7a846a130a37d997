// The plain widgets the shell windows reuse, drawn from the window skin:
// HXButton (a push button with a caption), HXCheckBox (a box with a mark and a
// caption; check, radio and star marks) and HXLRPlus (an arrow or plus key).
// Owners install their own click callbacks; the widgets only draw their state
// (presses and clicks are HXPressable's).
#pragma once

#include <string>

#include "base/vMutex.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "ui/HXKeyNav.h"
#include "ui/HXPressable.h"

// The keyboard's focus ring reaches it; Space or Return presses it as a click.
class HXButton : public HXPressable, public HXKeyControl {
 public:
  HXButton(long width, long left, long top, const wchar_t* caption, GLWindow* parent);
  // The height every button is created with (the skin's button part).
  static int GetButtonHeight();
  const std::wstring& GetCaption() const { return caption_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  void OnPressChanged(bool pressed) override;

 private:
  void shape();
  GLTex face_;
  GLText text_;
  bool fontLoaded_ = false;
  std::wstring caption_;
};

class HXCheckBox : public HXPressable {
 public:
  enum { kCheck = 0, kRadio = 1, kStar = 2 };

  HXCheckBox(long width, long left, long top, const wchar_t* caption, int mode, GLWindow* parent);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool on) { checked_ = on; }
  int GetMode() const { return mode_; }
  const std::wstring& GetCaption() const { return caption_; }
  void SetEnabled(bool enabled) override;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  // Runs before the owner's click callback, so the callback sees the new state.
  void OnActivate() override;
  void OnPressChanged(bool pressed) override;

 private:
  int mode_;
  GLTex box_, mark_;
  bool checked_ = false;
  GLText text_;
  bool fontLoaded_ = false;
  std::wstring caption_;
  float captionX_ = 0, captionY_ = 0.1f;
  vMutex colorLock_;  // the caption colour may change from another thread
  VRGBA captionColor_{255, 255, 255, 255};
};

class HXLRPlus : public HXPressable {
 public:
  enum { kLeft = -1, kNone = 0, kRight = 1, kPlus = 2 };

  HXLRPlus(int left, int top, int width, int height, GLWindow* parent);
  void SetType(int kind);
  int GetType() const { return kind_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  // Left arrow up/down, right arrow up/down, plus up/down.
  GLTex pics_[6];
  int kind_ = kLeft;
};
