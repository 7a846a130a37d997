#include "app/HXHandOver.h"

#include <string>

#include "app/model/HXDEF.h"
#include "app/model/HXInterface.h"
#include "elements/HXMessageBox.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/HXLogIn.h"
#include "elements/HXVKeyboard.h"
#include "base/VThread.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"

using namespace hxshell;

namespace {

// Closing the notice of an unusable description ends the session and returns
// to the login window (there may be no login window left to go back to).
void logoutOnClose(GLWindow* w, void*) { hx_logout(w); }

void interfaceError(const wchar_t* text) {
    const std::wstring why = text;
    OnDisplay([why] {
        DestroyAndClear(gMsg);
        HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, L"Connection", why.c_str());
        box->SetDestroyEvent(&logoutOnClose, nullptr);
        if (GLWindow* kb = Live(gKeyboard)) kb->SetEnabled(true);
        if (GLWindow* login = Live(gLogin)) login->SetEnabled(true);
    });
}

// The windows of a new interface, on the display thread.
void showInterface(const TreeRef& tree) {
    DestroyAndClear(gMsg);
    if (!tree) {
        HXMessageBox* box = new HXMessageBox(StageW(), StageH(), 0, 0, L"oxa remote", L"errore dati interfccia");
        box->SetDestroyEvent(&logoutOnClose, nullptr);
        return;
    }
    if (CurrentTree()) {
        // An interface is already up and windows read its tree: keep it. (The
        // tree is replaced only after a logout or a reload has let it go.)
        return;
    }
    SetCurrentTree(tree);
    HXMSettings* button = new HXMSettings();
    button->SetMouseClickEvent(&On_M_SettingsClick, nullptr);
    button->SetTouchClickEvent(&On_T_SettingsClick, nullptr);
    gBtnSettings = button;
    const int iw = HXDEF::hxicon_width;
    HXMenu* menu = new HXMenu(iw, StageH(), (StageW() - iw) >> 1, 0, tree.get(), true);
    menu->SetKeepAlive(tree);
    gMenu = menu;
}

}  // namespace

void OnInterfaceData(obrin::obrBrekClient*, obrin::EData kind, const unsigned char* data,
                     unsigned long size) {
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
    OnDisplay([] {
        DestroyAndClear(gKeyboard);
        DestroyAndClear(gLogin);
    });
    const std::string buffer(reinterpret_cast<const char*>(data), size);
    build_ui_interface(buffer.c_str());
}

void build_ui_interface(const char* xml) {
    OnDisplay([] {
        if (HXMessageBox* msg = Live(gMsg)) msg->SetMsgText(L"building user interface...");
    });
    // The tree is built here, off the display thread; only its windows are
    // made there. A job that never runs still frees the tree it holds.
    TreeRef tree = MakeTree(xml ? hx_build_tree(xml) : nullptr);
    OnDisplay([tree] { showInterface(tree); });
}
