// HXPswSwitch — an on/off switch that toggles only after the password of its
// description has been typed in the password form. The check is the client's
// own (the peer decides the protocol): the password travels in the interface
// description, is compared here and is never logged or shown.
//
// The element keeps the open form; when the element goes (window closed,
// reload, logout) it clears the form's event and closes it, so a late "Ok"
// never reaches a freed element.
#pragma once

#include <string>

#include "elements/HXSwitch.h"

class HXPswForm;

class HXPswSwitch : public HXSwitch {
 public:
  HXPswSwitch(GLWindow* parent, HXELEMENTDATA* element);
  ~HXPswSwitch() override;

  bool HasPassword() const { return !psw_.empty(); }
  // The open form (window lock held by the caller), else null.
  HXPswForm* GetForm() const { return form_; }
  // The form's answer.
  void OnPsw(bool cancelled, const wchar_t* text);

 protected:
  void toggle() override;

 private:
  static void _on_psw(bool cancelled, const wchar_t* text, void* user);
  void closeForm();

  std::wstring psw_;
  HXPswForm* form_ = nullptr;  // under the window lock
};
