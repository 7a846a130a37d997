#include "app/HXShell.h"

#include "app/model/HXDEF.h"
#include "gl/GLWindow.h"
#include "platform/CredentialStore.h"
#include "platform/SecretServiceStore.h"

namespace hxshell {

std::atomic<HXWWelcome*> gWlc{nullptr};
std::atomic<HXLogIn*> gLogin{nullptr};
std::atomic<HXVKeyboard*> gKeyboard{nullptr};
std::atomic<HXMenu*> gMenu{nullptr};
std::atomic<HXWSettings*> gSettings{nullptr};
std::atomic<HXMessageBox*> gMsg{nullptr};
std::atomic<HXMSettings*> gBtnSettings{nullptr};
std::atomic<HXMENUDESC*> gMenuDesc{nullptr};
obrin::obrBrekClient gNetClient;
std::string gUser, gPsw, gAddress;
std::atomic<bool> gVersioned{false};
std::atomic<VDisplay*> gRaster{nullptr};

namespace {
std::unique_ptr<CredentialStore> gStore;
}

CredentialStore* Credentials() {
    if (!gStore) gStore = CreateDefaultCredentialStore();
    return gStore.get();
}

void SetCredentials(std::unique_ptr<CredentialStore> store) { gStore = std::move(store); }

bool Exists(const GLWindow* w) { return w && GLWindow::WinExist(w); }

void DestroyWindow(GLWindow* w) {
    // Under the manager's lock the pointer cannot be deleted between the test and the call.
    GLWindow::LockWinMng();
    if (GLWindow::WinExist(w)) w->Destroy();
    GLWindow::UnlockWinMng();
}

void ForgetSessionWindows() {
    gKeyboard = nullptr;
    gLogin = nullptr;
    gMenu = nullptr;
    gSettings = nullptr;
    gBtnSettings = nullptr;
    gMsg = nullptr;
}

int StageW() { return HXDEF::hxstage_width; }
int StageH() { return HXDEF::hxstage_height; }

}  // namespace hxshell

namespace hxshell {
void WinLock::LockWinMngShell() { GLWindow::LockWinMng(); }
void WinLock::UnlockWinMngShell() { GLWindow::UnlockWinMng(); }
}  // namespace hxshell
