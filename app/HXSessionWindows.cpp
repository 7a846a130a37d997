#include "app/HXSessionWindows.h"

#include <utility>
#include <vector>

#include "app/HXKioskLock.h"
#include "app/HXLogIn.h"
#include "app/HXWSettings.h"
#include "base/VTranslate.h"
#include "elements/HXButton.h"
#include "elements/HXMessageBox.h"
#include "elements/HXVKeyboard.h"
#include "gl/GLWinMng.h"
#include "model/HXDEF.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"
#include "ui/HXWindow.h"

using namespace hxshell;

namespace {

// Set once by the runner: where the windows' requests go.
hxsession::WindowHandlers gHandlers;

void setEnabled(GLWindow* w, bool on) {
  if (w) w->SetEnabled(on);
}

void onCancelClick(GLWindow*, const GLPointerEvent& e, void*) {
  if (e.IsPrimary() && gHandlers.cancel) gHandlers.cancel();
}

// "Connecting..." with its "Cancel" (made once the box is, as its child).
void onProgressCreated(GLWindow* w, GLCamera*, void*) {
  constexpr int kCancelWidth = 80;
  HXMessageBox* box = static_cast<HXMessageBox*>(w);
  const BiInt s = box->GetSize();
  const int bottom = s.y - box->GetClientArea().bottom;
  HXButton* cancel = new HXButton(kCancelWidth, (s.x - kCancelWidth) / 2,
                                  s.y - bottom - 5 - HXButton::GetButtonHeight(), trw("Cancel").c_str(), box);
  cancel->SetPointerClickEvent(&onCancelClick, nullptr);
}

void OnDestroySettings(GLWindow* window, void*) {
  HXWSettings* s = static_cast<HXWSettings*>(window);
  TheShell().settings = nullptr;
  if (s->GetLogOut()) {
    if (gHandlers.logout) gHandlers.logout(window);
    return;
  }
  WinLock lock;
  setEnabled(Live(TheShell().menu), true);
}

void OnSettingsCloseClick(HXWinBase*, void*) {
  DestroyAndClear(TheShell().settings);
}

}  // namespace

void show_login() {
  WinLock lock;
  const int W = StageW(), H = StageH();
  const int kw = HXDEF::hxkeyboard_width, kh = HXDEF::hxkeyboard_height;
  TheShell().keyboard = new HXVKeyboard(kw, kh, (W - kw) >> 1, H - kh, nullptr);
  const int lw = HXDEF::hxlogin_width, lh = HXDEF::hxlogin_height;
  HXLogIn* login = new HXLogIn(lw, lh, (W - lw) >> 1, (H - kh - lh) >> 1, nullptr);
  login->SetConnectEvent(gHandlers.connect, nullptr);
  TheShell().login = login;
}

HXMessageBox* hx_progress(const wchar_t* title, const wchar_t* text) {
  const int w = StageW(), h = StageH();
  return new HXMessageBox(w - 40, h >> 1, 20, (h - (h >> 1)) >> 1, title, text, 0);
}

void On_M_SettingsClick(GLWindow*, vKEY_MOUSE::vMBUTTON button, const BiInt&, long, void*) {
  if (button == vKEY_MOUSE::vMB_PRIMARY) OpenSettings();
}

void On_T_SettingsClick(GLWindow*, long, const BiInt&, void*) {
  OpenSettings();
}

void OpenSettings() {
  if (hx_kiosk_ask(&OpenSettings)) return;  // kiosk mode: the PIN first
  {
    WinLock lock;
    if (Live(TheShell().settings)) return;
    setEnabled(Live(TheShell().menu), false);
  }
  const int w = HXDEF::hxsettings_width, h = HXDEF::hxsettings_height;
  HXWSettings* s = new HXWSettings(w, h, (StageW() - w) >> 1, (StageH() - h) >> 1);
  s->SetDestroyEvent(&OnDestroySettings, nullptr);
  s->SetOnDestroyClick(&OnSettingsCloseClick, nullptr);
  TheShell().settings = s;
}

namespace hxsession {

void SetWindowHandlers(const WindowHandlers& h) {
  gHandlers = h;
}

void ShowProgress(const wchar_t* text) {
  WinLock lock;
  setEnabled(Live(TheShell().keyboard), false);
  setEnabled(Live(TheShell().login), false);
  if (HXMessageBox* msg = Live(TheShell().msg)) {
    msg->SetMsgText(text);
    return;
  }
  HXMessageBox* box = hx_progress(trw("Login").c_str(), text);
  box->SetCreateEvent(&onProgressCreated, nullptr);
  box->SetEscapeAction([] {
    if (gHandlers.cancel) gHandlers.cancel();
  });  // Escape is its Cancel
  TheShell().msg = box;
}

void SetProgressText(const wchar_t* text) {
  WinLock lock;
  if (HXMessageBox* msg = Live(TheShell().msg)) msg->SetMsgText(text);
}

void ReenableLogin(bool focusPassword) {
  if (TheShell().GetState() == State::kShuttingDown) return;  // closed by the shutdown
  WinLock lock;
  HXVKeyboard* kb = Live(TheShell().keyboard);
  HXLogIn* login = Live(TheShell().login);
  if (!kb && !login) {
    show_login();
    return;
  }
  setEnabled(kb, true);
  setEnabled(login, true);
  if (login && focusPassword) login->FocusField(HXLogIn::kPassword);
}

void ShowLoginOn(const std::wstring& local, const std::wstring& user) {
  if (TheShell().GetState() == State::kShuttingDown) return;
  DestroyAndClear(TheShell().keyboard);
  DestroyAndClear(TheShell().login);
  show_login();
  WinLock lock;
  if (HXLogIn* login = Live(TheShell().login)) login->OpenOnSaved(local, user);
}

HXMessageBox* NoticeBox(const std::wstring& title, const std::wstring& text, void (*onDestroy)(GLWindow*, void*),
                        const NoticeColor* back) {
  HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, title.c_str(), text.c_str());
  if (onDestroy) box->SetDestroyEvent(onDestroy, nullptr);
  if (back) box->SetBackColor(back->r, back->g, back->b, back->a);
  return box;
}

void DestroyAllBut(GLWindow* keep) {
  WinLock lock;
  std::vector<GLWindow*> all = GLWindow::GetWindowsArray();
  std::vector<GLWindow*> going;
  for (GLWindow* w : all) {
    bool kept = false;
    for (GLWindow* p = w; p; p = p->GetParent())
      if (p == keep) kept = true;
    if (kept) continue;
    // A notice closed by the program, not by its user: what its OK would do
    // (end the session) is not done for them.
    if (auto* box = dynamic_cast<HXMessageBox*>(w)) box->SetDestroyEvent(nullptr, nullptr);
    going.push_back(w);
    if (!w->GetParent()) w->Destroy();
  }
  for (GLWindow* w : going)
    if (GLWindow::WinExist(w)) w->Destroy();
}

void TearDownInterface() {
  DestroyAndClear(TheShell().settings);
  DestroyAndClear(TheShell().settingsButton);
  DestroyAndClear(TheShell().menu);
  // The menu's open window and submenu are the application's to tear down.
  if (HXMenu::gWin && Exists(HXMenu::gWin)) HXMenu::gWin->Destroy();
  if (HXMenu::gMenu && Exists(HXMenu::gMenu)) HXMenu::gMenu->Destroy();
  TakeCurrentTree();  // the windows still hold it until they are deleted
}

void ShowInterface(const TreeRef& tree) {
  DestroyAndClear(TheShell().msg);
  // The interface still up (a reconnect's other description, or one more
  // sent unasked) goes in this pass: the old windows keep the old tree alive
  // until the display pass has deleted them, so nothing reads freed records.
  if (CurrentTree()) TearDownInterface();
  SetCurrentTree(tree);
  HXMSettings* button = new HXMSettings();
  button->SetMouseClickEvent(&On_M_SettingsClick, nullptr);
  button->SetTouchClickEvent(&On_T_SettingsClick, nullptr);
  TheShell().settingsButton = button;
  const int iw = HXDEF::hxicon_width;
  HXMenu* menu = new HXMenu(iw, StageH(), (StageW() - iw) >> 1, 0, tree.get(), true);
  menu->SetKeepAlive(tree);
  TheShell().menu = menu;
}

HXMenuPlace TakePlace() {
  HXMenu* menu = Live(TheShell().menu);
  return menu ? menu->Place() : HXMenuPlace{};
}

void ReopenPlace(const HXMenuPlace& place) {
  // The new interface's menu; the plain menu when the window is gone from
  // the new description.
  if (HXMenu* menu = Live(TheShell().menu)) menu->Reopen(place);
}

std::vector<InertWindow> MakeInert() {
  std::vector<InertWindow> inert;
  for (GLWindow* w : GLWindow::GetWindowsArray()) {
    if (w->GetParent() || w->GetPendingState() == GLWindow::kDestroyPending) continue;
    inert.push_back({w->Id(), w->GetEnabled()});
    w->SetEnabled(false);
  }
  return inert;
}

void WakeUp(const std::vector<InertWindow>& inert) {
  for (const InertWindow& d : inert)
    if (GLWindow* w = GLWindow::gWinMng.Find(d.id)) w->SetEnabled(d.wasEnabled);
}

}  // namespace hxsession
