// The login window with its keyboard as the session shows it: layout, Tab
// between fields, Return connecting with what was typed.
#include "app/test_shell_scene.h"

#include <cstdlib>

#include "elements/HXEdit.h"
#include "app/HXIOWorker.h"
#include "app/HXLogIn.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "platform/CredentialStore.h"
#include "support/TempFolder.h"

namespace {

// Opens the login window on the hidden stage, works it with clicks and key events, and checks its
// picture or what the connect callback receives. SetUp points gwork at a temporary folder and
// installs in-memory credentials before show_login, so the window starts from an empty folder.
// TearDown closes the scene first, then waits for the pending save while that folder still exists.
class ShellLoginWindow : public shelltest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    // With an hour between blinks the caret does not toggle during a test, which would change the
    // compared picture.
    HXEdit::SetBlinkMsForTesting(3600 * 1000);
    ASSERT_TRUE(work_.Ok());
    dir_ = work_.Dir() + "/";
    std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", dir_.c_str());
    hxshell::SetCredentials(std::make_unique<CredentialStoreMemory>());
    show_login();
    Frames(3);
    login_ = hxshell::TheShell().login.load();
    ASSERT_NE(login_, nullptr);
    ASSERT_TRUE(login_->IsReady());
  }
  void TearDown() override {
    HXEdit::SetBlinkMsForTesting(0);
    Scene::TearDown();
    // The closed window's save is written before its folder goes.
    EXPECT_TRUE(hxio::Drain(5000));
    // The shell object outlives the test, so its pointers are cleared once the windows are closed.
    hxshell::TheShell().login = nullptr;
    hxshell::TheShell().keyboard = nullptr;
  }
  void ClickField(int i) {
    const GLRect r = login_->GetField(i)->GetScreenRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Type(const wchar_t* s) {
    for (; *s; ++s) Key(0, *s);
  }
  HXLogIn* login_ = nullptr;
  TempFolder work_{"/tmp", "oxa-login-"};
  std::string dir_;
};

struct Captured {
  std::wstring user, psw, address;
  int calls = 0;
};

// Copies the strings into the Captured passed as user data, so they can be compared after the
// callback has returned.
void capture(const wchar_t* u, const wchar_t* p, const wchar_t* a, void* c) {
  auto* cap = static_cast<Captured*>(c);
  cap->user = u;
  cap->psw = p;
  cap->address = a;
  ++cap->calls;
}

}  // namespace

TEST_F(ShellLoginWindow, FirstStartLayout) {
  EXPECT_TRUE(golden::MatchesGolden("app", "login_first_start", Read()));
}

TEST_F(ShellLoginWindow, TabMovesThroughFieldsAndReturnConnects) {
  Captured cap;
  login_->SetConnectEvent(&capture, &cap);
  ClickField(HXLogIn::kAddress);
  Type(L"10.0.0.7");
  Key(48, L'\t');
  Type(L"alice");
  Key(48, L'\t');
  Type(L"pw \u20AC");
  Key(48, L'\t');  // wraps to the name field
  Type(L"home");
  Frame();
  EXPECT_EQ(login_->GetField(HXLogIn::kName)->GetText(), L"home");
  // Four characters were typed, p, w, a space and the euro sign, and each shows as one asterisk.
  EXPECT_EQ(login_->GetField(HXLogIn::kPassword)->GetShownText(), L"****");
  Key(36, L'\r');
  EXPECT_EQ(cap.calls, 1);
  EXPECT_EQ(cap.address, L"10.0.0.7");
  EXPECT_EQ(cap.user, L"alice");
  EXPECT_EQ(cap.psw, L"pw \u20AC");
}
