#include "elements/HXPswSwitch.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "elements/HXParamBlock.h"
#include "elements/HXPswForm.h"
#include "ui/HXFuncGfx.h"

HXPswSwitch::HXPswSwitch(GLWindow* parent, HXELEMENTDATA* element)
    : HXSwitch(HXFuncGfx::kPswSwitchOn, HXFuncGfx::kPswSwitchOff, parent, element) {
  // Byte 0 "rev" (taken by the switch), byte 1 the same again, then the
  // password up to its zero, never beyond the block.
  if (data_ && element->param) psw_ = hxparam::Text(element->param, element->param_size, 2);
}

HXPswSwitch::~HXPswSwitch() {
  closeForm();
  std::fill(psw_.begin(), psw_.end(), L'\0');
}

void HXPswSwitch::closeForm() {
  GLWindow::LockWinMng();
  if (form_ && GLWindow::WinExist(form_)) {
    form_->SetPswEvent(nullptr, nullptr);
    form_->Destroy();
  }
  form_ = nullptr;
  GLWindow::UnlockWinMng();
}

void HXPswSwitch::toggle() {
  // Without a password in the description the switch does nothing.
  if (psw_.empty() || form_) return;
  form_ = new HXPswForm(0, 0, HXDEF::hxstage_width, HXDEF::hxstage_height, nullptr);
  form_->SetPswEvent(&_on_psw, this);
}

void HXPswSwitch::_on_psw(bool cancelled, const wchar_t* text, void* user) {
  static_cast<HXPswSwitch*>(user)->OnPsw(cancelled, text);
}

void HXPswSwitch::OnPsw(bool cancelled, const wchar_t* text) {
  if (!cancelled) {
    const bool right = text && !psw_.empty() && psw_ == text;
    if (!right) {
      if (form_) form_->ShowWrongPassword();
      return;
    }
    HXSwitch::toggle();  // from the value current now; sends it
  }
  closeForm();
}
