// HXPswWindow — the small framed window of the password form: a masked text
// field and the buttons "Ok" and "Cancel". "Ok", or Return in the field,
// reports (false, text); "Cancel" reports (true, text).
#pragma once

#include <string>

#include "ui/HXWinBase.h"

class HXButton;
class HXEdit;

class HXPswWindow : public HXWinBase {
 public:
  typedef void (*PswEvent)(bool cancelled, const wchar_t* text, void* user);

  HXPswWindow(long width, long height, long left, long top, GLWindow* parent);

  void SetPswEvent(PswEvent fn, void* user) {
    psw_ = fn;
    pswUser_ = user;
  }
  // Gives the keyboard focus to the password field.
  void PswFocus();
  HXEdit* GetField() const { return field_; }
  HXButton* GetOk() const { return ok_; }
  HXButton* GetCancel() const { return cancel_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  // Escape is the form's "Cancel".
  bool KeyEscape() override {
    submit(true);
    return true;
  }

 private:
  void submit(bool cancelled);
  static void _on_ok(GLWindow*, const GLPointerEvent&, void* self);
  static void _on_cancel(GLWindow*, const GLPointerEvent&, void* self);
  static void _on_key(GLWindow*, unsigned long code, const char*, const wchar_t*, long, void* self);

  HXEdit* field_ = nullptr;
  HXButton* ok_ = nullptr;
  HXButton* cancel_ = nullptr;
  PswEvent psw_ = nullptr;
  void* pswUser_ = nullptr;
};
