#include "app/HXHandOver.h"

#include <string>

#include "app/model/HXDEF.h"
#include "app/model/HXInterface.h"
#include "app/HXMessageBox.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/HXLogIn.h"
#include "app/HXVKeyboard.h"
#include "base/VThread.h"
#include "ui/HXMBack.h"
#include "ui/HXMenu.h"

using namespace hxshell;

namespace {

// Closing the notice of an unusable description ends the session and returns
// to the login window (there may be no login window left to go back to).
void logoutOnClose(GLWindow* w, void*) { hx_logout(w); }

void interfaceError(const wchar_t* text) {
    DestroyAndClear(gMsg);
    hx_notice(L"Connection", text, &logoutOnClose);
    WinLock lock;
    if (GLWindow* kb = Live(gKeyboard)) kb->SetEnabled(true);
    if (GLWindow* login = Live(gLogin)) login->SetEnabled(true);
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
    DestroyAndClear(gKeyboard);
    DestroyAndClear(gLogin);
    const std::string buffer(reinterpret_cast<const char*>(data), size);
    build_ui_interface(buffer.c_str());
}

void build_ui_interface(const char* xml) {
    HXMessageBox* msg = nullptr;
    {
        WinLock lock;
        msg = Live(gMsg);
    }
    if (msg) msg->SetMsgText(L"building user interface...");
    VThread::SleepM(80);

    HXMENUDESC* root = xml ? hx_build_tree(xml) : nullptr;
    DestroyAndClear(gMsg);
    if (root && gMenuDesc.load()) {
        // An interface is already up and windows read its tree: keep it. (The
        // tree is replaced only after a logout or a reload has freed it.)
        free_menu(root);
        return;
    }
    if (root) gMenuDesc = root;

    if (!root) {
        hx_notice(L"oxa remote", L"errore dati interfccia", &logoutOnClose);
        return;
    }
    HXMSettings* button = new HXMSettings();
    button->SetMouseClickEvent(&On_M_SettingsClick, nullptr);
    button->SetTouchClickEvent(&On_T_SettingsClick, nullptr);
    gBtnSettings = button;
    const int iw = HXDEF::hxicon_width;
    gMenu = new HXMenu(iw, StageH(), (StageW() - iw) >> 1, 0, root, true);
}
