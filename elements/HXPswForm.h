// HXPswForm — the modal question for a password: a dark veil over the whole
// stage, the on-screen keyboard at the bottom and the password window above
// it. It passes (cancelled, text) to its password event and, when asked,
// shows the "wrong password" notice and gives the field the focus back when
// the notice closes.
//
// Any element that must ask for a password before it acts uses it; the owner
// clears the event and destroys the form when it goes itself.
#pragma once

#include "gl/GLObj.h"
#include "gl/GLWindow.h"

class HXMessageBox;
class HXPswWindow;
class HXVKeyboard;

class HXPswForm : public GLWindow {
 public:
  typedef void (*PswEvent)(bool cancelled, const wchar_t* text, void* user);

  HXPswForm(int left, int top, int width, int height, GLWindow* parent);
  ~HXPswForm() override;

  void SetPswEvent(PswEvent fn, void* user) {
    psw_ = fn;
    pswUser_ = user;
  }
  void PswFocus();
  // "Security" / "wrong password"; the form stays open.
  void ShowWrongPassword();

  HXPswWindow* GetPswWindow() const { return window_; }
  HXVKeyboard* GetKeyboard() const { return keyboard_; }
  HXMessageBox* GetNotice() const { return notice_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  static void _on_psw(bool cancelled, const wchar_t* text, void* user);
  static void _on_notice_destroyed(GLWindow* w, void* user);

  GLObj veil_;
  HXPswWindow* window_ = nullptr;
  HXVKeyboard* keyboard_ = nullptr;
  HXMessageBox* notice_ = nullptr;  // under the window lock
  PswEvent psw_ = nullptr;
  void* pswUser_ = nullptr;
};
