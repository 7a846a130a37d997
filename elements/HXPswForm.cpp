/*
 * Builds the password question and relays its answer. OnCreate makes the keyboard and the input
 * window as children; the window's answer passes through _on_psw to the owner's handler, and the
 * text is never judged here. The notice is not given this form as parent, so notice_ is tracked by
 * hand under the window lock.
 */
#include "elements/HXPswForm.h"

#include "base/VTranslate.h"
#include "model/HXDEF.h"
#include "elements/HXMessageBox.h"
#include "elements/HXPswWindow.h"
#include "elements/HXVKeyboard.h"
#include "ui/HXQuad.h"

HXPswForm::HXPswForm(int left, int top, int width, int height, GLWindow* parent) {
  SetCanFocus(false);
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXPswForm::~HXPswForm() {
  // The notice belongs to this question: it goes with the form, and must not
  // call back into it afterwards.
  GLWindow::LockWinMng();
  if (notice_ && GLWindow::WinExist(notice_)) {
    notice_->SetDestroyEvent(nullptr, nullptr);
    notice_->Destroy();
  }
  notice_ = nullptr;
  GLWindow::UnlockWinMng();
}

void HXPswForm::OnCreate(GLWindow*, GLCamera*) {
  const BiInt s = GetSize();
  const int W = s.x, H = s.y;
  const float a = GetAspect();
  // Alpha 180 of 255 leaves the stage dimly visible; x spans the aspect ratio either way to fill
  // the width.
  hxquad::ColorRect(veil_, VRGBA{0, 0, 0, 180}, -a, -1.0f, a, 1.0f);
  const int kw = HXDEF::hxkeyboard_width, kh = HXDEF::hxkeyboard_height;
  keyboard_ = new HXVKeyboard(kw, kh, (W - kw) / 2, H - kh, this);
  const int p = H <= 640 ? 160 : 240;
  // Centred in the space above the keyboard: H = 800 and kh = 300 give p = 240 and top = 130.
  window_ = new HXPswWindow(W - 20, p, 10, (H - p - kh) / 2, this);
  window_->SetPswEvent(&_on_psw, this);
}

void HXPswForm::OnDraw(GLWindow*, GLCamera*, long) {
  veil_.Draw();
}

void HXPswForm::PswFocus() {
  if (window_) window_->PswFocus();
}

void HXPswForm::ShowWrongPassword() {
  GLWindow::LockWinMng();
  if (!notice_) {
    const int sw = HXDEF::hxstage_width, sh = HXDEF::hxstage_height;
    notice_ = new HXMessageBox(sw - 40, sh / 2, 20, (sh - sh / 2) / 2, trw("Security").c_str(),
                               trw("wrong password").c_str());
    notice_->SetDestroyEvent(&_on_notice_destroyed, this);
  }
  GLWindow::UnlockWinMng();
}

void HXPswForm::_on_psw(bool cancelled, const wchar_t* text, void* user) {
  auto* self = static_cast<HXPswForm*>(user);
  // The handler may destroy the form, so self is not touched after this call.
  if (self->psw_) self->psw_(cancelled, text, self->pswUser_);
}

void HXPswForm::_on_notice_destroyed(GLWindow*, void* user) {
  // A Cancel click, the owner's end or a logout may have taken the form first.
  auto* self = static_cast<HXPswForm*>(user);
  GLWindow::LockWinMng();
  if (GLWindow::WinExist(self)) {
    self->notice_ = nullptr;
    // A form already being destroyed must not take the focus back.
    if (self->GetPendingState() != kDestroyPending) self->PswFocus();
  }
  GLWindow::UnlockWinMng();
}
