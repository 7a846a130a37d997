#include "app/HXHandOver.h"

#include <cstdio>
#include <string>

#include "model/HXDEF.h"
#include "model/HXInterface.h"
#include "elements/HXMessageBox.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/HXLogIn.h"
#include "app/HXReconnect.h"
#include "elements/HXVKeyboard.h"
#include "ui/HXMBack.h"
#include "gl/GLWinMng.h"
#include "ui/HXMenu.h"
#include "ui/HXWindow.h"
#include "app/HXWSettings.h"

using namespace hxshell;

namespace {

// Closing the notice of an unusable description ends the session and returns
// to the login window (there may be no login window left to go back to).
void logoutOnClose(GLWindow* w, void*) {
  hx_logout(w);
}

void interfaceError(const wchar_t* text) {
  const std::wstring why = text;
  OnDisplay([why] {
    DestroyAndClear(TheShell().msg);
    HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, L"Connection", why.c_str());
    box->SetDestroyEvent(&logoutOnClose, nullptr);
    if (GLWindow* kb = Live(TheShell().keyboard)) kb->SetEnabled(true);
    if (GLWindow* login = Live(TheShell().login)) login->SetEnabled(true);
  });
}

// ---- the awaited interface ----
// A block is accepted only while one is outstanding, and only for so long: a
// one-shot timer of the display loop gives up when the limit passes, and is
// cancelled when the block comes.

void stopWatch(Shell& shell) {
  ++shell.interfaceGen;
  if (const uint64_t t = shell.interfaceTimer.exchange(0)) GLWindow::gWinMng.CancelTimer(t);
}

void startWatch(Shell& shell) {
  stopWatch(shell);
  const uint64_t gen = shell.interfaceGen.load();
  const int ms = shell.interfaceWaitMs.load();
  shell.interfaceTimer = GLWindow::gWinMng.After(static_cast<uint32_t>(ms), [gen, ms] {
    Shell& s = TheShell();
    if (s.interfaceGen.load() != gen) return;  // a later request or its end came first
    bool outstanding = true;
    if (!s.interfaceRequested.compare_exchange_strong(outstanding, false)) return;  // it just came
    std::fprintf(stderr, "oxa remote: no interface description within %d ms\n", ms);
    interfaceError(L"Interface data uknown error");
  });
}

// Everything an interface left on the stage, before another one is shown.
void destroyShownInterface() {
  DestroyAndClear(TheShell().settings);
  DestroyAndClear(TheShell().settingsButton);
  DestroyAndClear(TheShell().menu);
  // The menu's open window and submenu are the application's to tear down.
  if (HXMenu::gWin && Exists(HXMenu::gWin)) HXMenu::gWin->Destroy();
  if (HXMenu::gMenu && Exists(HXMenu::gMenu)) HXMenu::gMenu->Destroy();
}

// The windows of a new interface, on the display thread.
void showInterface(const TreeRef& tree) {
  DestroyAndClear(TheShell().msg);
  if (!tree) {
    HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, L"oxa remote", L"errore dati interfccia");
    box->SetDestroyEvent(&logoutOnClose, nullptr);
    return;
  }
  if (CurrentTree()) {
    // An interface is still up (it outlived a logout or reload that should
    // have ended it). The new one is shown all the same: the old windows
    // go, and each keeps the old tree alive until the display pass has
    // deleted it, so nothing reads freed records.
    std::fprintf(stderr, "oxa remote: a new interface replaces one still shown\n");
    destroyShownInterface();
  }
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

}  // namespace

void hx_interface_requested(bool on) {
  Shell& shell = TheShell();
  shell.interfaceRequested = on;
  if (on)
    startWatch(shell);
  else
    stopWatch(shell);
}

bool hx_take_interface_request() {
  Shell& shell = TheShell();
  const bool was = shell.interfaceRequested.exchange(false);
  if (was) stopWatch(shell);
  return was;
}

void hx_set_interface_wait(int ms) {
  TheShell().interfaceWaitMs = ms;
}

void OnInterfaceData(obrin::obrBrekClient*, obrin::EData kind, const unsigned char* data, unsigned long size) {
  // A block nobody asked for (a second reload answered twice) would build a
  // second menu over the first tree.
  if (!hx_take_interface_request()) return;
  if (!data || size == 0) {
    interfaceError(L"Interface data corrupted");
    return;
  }
  if (kind != obrin::eDataInterface) {
    interfaceError(L"Interface data uknown error");
    return;
  }
  const std::string buffer(reinterpret_cast<const char*>(data), size);
  if (hx_reconnect_take_description(buffer)) return;  // the answer to a reconnect
  OnDisplay([] {
    DestroyAndClear(TheShell().keyboard);
    DestroyAndClear(TheShell().login);
  });
  build_ui_interface(buffer.c_str());
}

void build_ui_interface(const char* xml) {
  OnDisplay([] {
    if (HXMessageBox* msg = Live(TheShell().msg)) msg->SetMsgText(L"building user interface...");
  });
  // The tree is built here, off the display thread; only its windows are
  // made there. A job that never runs still frees the tree it holds.
  TreeRef tree = MakeTree(xml ? hx_build_tree(xml) : nullptr);
  OnDisplay([tree] { showInterface(tree); });
}
