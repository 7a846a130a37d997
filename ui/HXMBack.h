// HXMBack — the back button above the narrowed menu; HXMStrip — the dark strip
// behind the narrowed menu; HXMSettings — the settings button in the top-left
// corner. The first two slide in from the left and out again.
#pragma once

#include "base/vAnimation.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"
#include "ui/HXPressable.h"

// A button face made of the two halves of one picture: released left, pressed right.
class HXMTwoFace {
 public:
  bool Load(const char* path);
  // The picture from the window's top down to `bottom` (-1: its whole height).
  void Shape(float aspect, float bottom = -1.0f);
  void Draw(bool pressed);

 private:
  GLTex picture_;  // owns the texture; the two faces adopt it
  GLTex up_, down_;
};

class HXMBack : public HXPressable {
 public:
  typedef void (*BackEvent)(void* user);

  HXMBack(int w, int h, GLWindow* parent);
  void SetBackEvent(BackEvent fn, void* user) {
    back_ = fn;
    backUser_ = user;
  }
  void ShowAnim();
  void HideAnim();

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  void OnActivate() override;

 private:
  static void _on_hidden(vAnimation*, float, void* user);
  HXMTwoFace face_;
  int pictureHeight_;
  vAnimation slide_;
  BackEvent back_ = nullptr;
  void* backUser_ = nullptr;
};

class HXMStrip : public GLWindow {
 public:
  HXMStrip(int w, int h);
  void ShowAnim();
  void HideAnim();

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  static void _on_hidden(vAnimation*, float, void* user);
  vAnimation slide_;
  GLObj quad_;
  GLObj line_;
  int w_;
};

// The application installs its click callbacks; the button only draws its press.
// It is the main menu's last stop for Tab (the menu draws nothing over it:
// the button draws the ring itself while the menu says so).
class HXMSettings : public HXPressable {
 public:
  HXMSettings();
  // The settings button on the stage now, or null (window lock held).
  static HXMSettings* Find();
  void SetKeyRing(bool on);
  bool GetKeyRing() const { return ring_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  HXMTwoFace face_;
  GLObj ringQuad_;
  bool ring_ = false;
};
