/*
 * Lays out the field and its two buttons, then funnels every way of answering into submit. The
 * static handlers get the window back from their user pointer and differ only in the cancelled
 * flag they pass. Submitting neither closes the window nor clears the field; what follows is up to
 * the event's receiver.
 */
#include "elements/HXPswWindow.h"

#include <algorithm>

#include "base/VTranslate.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXButton.h"
#include "elements/HXEdit.h"
#include "elements/HXEditText.h"

HXPswWindow::HXPswWindow(long width, long height, long left, long top, GLWindow* parent) : HXWinBase(nullptr, false) {
  SetTitle(trw("PASSWORD").c_str());
  SetCanFocus(false);
  Create(static_cast<int>(width), static_cast<int>(height), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

void HXPswWindow::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  const BiInt s = GetSize();
  const int W = s.x, H = s.y;
  const double m = W > 640 ? 60.0 : 40.0;
  const int top = static_cast<int>(H - HXButton::GetButtonHeight() - m);
  // Each 80 pixel button is centred in its half of the window: W = 600 puts the left edges at 110
  // and 410.
  ok_ = new HXButton(80, W / 4 - 40, top, trw("Ok").c_str(), this);
  cancel_ = new HXButton(80, W / 4 - 40 + W / 2, top, trw("Cancel").c_str(), this);
  // Keeps the keyboard focus in the field when a button is clicked.
  for (HXButton* b : {ok_, cancel_}) b->SetCanFocus(false);
  ok_->SetPointerClickEvent(&_on_ok, this);
  cancel_->SetPointerClickEvent(&_on_cancel, this);

  field_ = new HXEdit(W - 40, 20, 20, H / 2 - 10, (std::string(vglobe::gdata) + HXDEF::hxfont).c_str(),
                      HXDEF::hxwtitle_height, this);
  field_->SetPassword(true);  // never shown, only its mask
  field_->SetFontColor(0, 255, 255, 255);
  field_->SetKeyDownEvent(&_on_key, this);
  PswFocus();
}

void HXPswWindow::PswFocus() {
  if (field_) field_->SetFocus(true);
}

void HXPswWindow::submit(bool cancelled) {
  // With the event cleared, an answer goes nowhere.
  if (!psw_) return;
  std::wstring text = field_ ? field_->GetText() : std::wstring();
  // The pointer is good only during this call, as the buffer is wiped next; a receiver that needs
  // the text later must copy it.
  psw_(cancelled, text.c_str(), pswUser_);
  std::fill(text.begin(), text.end(), L'\0');  // no copy of the password lingers
}

void HXPswWindow::_on_ok(GLWindow*, const GLPointerEvent&, void* self) {
  static_cast<HXPswWindow*>(self)->submit(false);
}
void HXPswWindow::_on_cancel(GLWindow*, const GLPointerEvent&, void* self) {
  static_cast<HXPswWindow*>(self)->submit(true);
}
void HXPswWindow::_on_key(GLWindow*, unsigned long code, const char*, const wchar_t*, long, void* self) {
  if (code == HXEditText::kReturn) static_cast<HXPswWindow*>(self)->submit(false);
}
