// Typing on the desktop's keyboard into the login window: characters reach the
// fields as the platform layer delivers them (a dead key, AltGr, an input
// method), are saved as a login (UTF-8 in login.xml, the password in the
// credential store) and show whole when the window opens again.
#include <GLFW/glfw3.h>

#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXLogIn.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "app/test_shell_scene.h"
#include "elements/HXEdit.h"
#include "platform/CredentialStore.h"
#include "platform/PlatformInputTranslator.h"
#include "support/TempFolder.h"

namespace {

// Hands the translated keys to the event manager, as the window's router does.
class ToEventManager : public PlatformInputSink {
 public:
  explicit ToEventManager(GLEventMng* m) : m_(m) {}
  void MouseDown(int, int, int) override {}
  void MouseUp(int, int, int) override {}
  void MouseMove(int, int, int) override {}
  void MouseWheel(int, int, float, long) override {}
  void KeyDown(unsigned long code, const char* text, const wchar_t* wide, long mods) override {
    m_->_fireKeyDown(code, text, wide, mods);
  }
  void KeyUp(unsigned long code, const char* text, const wchar_t* wide, long mods) override {
    m_->_fireKeyUp(code, text, wide, mods);
  }

 private:
  GLEventMng* m_;
};

class ShellTyping : public shelltest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    HXEdit::SetBlinkMsForTesting(3600 * 1000);
    ASSERT_TRUE(work_.Ok());
    dir_ = work_.Dir() + "/";
    std::snprintf(vglobe::gwork, sizeof(vglobe::gwork), "%s", dir_.c_str());
    auto store = std::make_unique<CredentialStoreMemory>();
    store_ = store.get();
    hxshell::SetCredentials(std::move(store));
    sink_ = std::make_unique<ToEventManager>(Ev());
    keys_.SetSink(sink_.get());
    Open();
  }
  void TearDown() override {
    HXEdit::SetBlinkMsForTesting(0);
    Scene::TearDown();
    EXPECT_TRUE(hxio::Drain(5000));
    EXPECT_TRUE(hxkeyring::Drain(5000));
    hxshell::TheShell().login = nullptr;
    hxshell::TheShell().keyboard = nullptr;
  }
  void Open() {
    show_login();
    Frames(3);
    login_ = hxshell::TheShell().login.load();
    ASSERT_NE(login_, nullptr);
    ASSERT_TRUE(login_->IsReady());
  }
  // Closes the window (it saves), waits for the file and the keyring, and opens it again.
  void Reopen() {
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frames(2);
    ASSERT_TRUE(hxio::Drain(5000));
    ASSERT_TRUE(hxkeyring::Drain(5000));
    hxshell::TheShell().login = nullptr;
    hxshell::TheShell().keyboard = nullptr;
    Open();
    ASSERT_TRUE(hxkeyring::Drain(5000));
    Frames(2);  // the stored password, posted back
  }
  void ClickField(int i) {
    const GLRect r = login_->GetField(i)->GetScreenRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // "Żółć €" as a Polish keyboard types it: Ż with AltGr+Shift+Z, ó by a dead
  // acute then o, ł from an input method (a character without a key), ć with
  // AltGr+C, the space bar, and € with AltGr+E.
  void TypeZolc() {
    const int altGr = GLFW_MOD_ALT | GLFW_MOD_CONTROL;
    keys_.Key(GLFW_KEY_Z, GLFW_PRESS, altGr | GLFW_MOD_SHIFT);
    keys_.Char(0x017B);
    keys_.Key(GLFW_KEY_Z, GLFW_RELEASE, altGr | GLFW_MOD_SHIFT);
    keys_.Key(GLFW_KEY_SEMICOLON, GLFW_PRESS);  // dead acute: no character
    keys_.Key(GLFW_KEY_SEMICOLON, GLFW_RELEASE);
    keys_.Key(GLFW_KEY_O, GLFW_PRESS);
    keys_.Char(0x00F3);
    keys_.Key(GLFW_KEY_O, GLFW_RELEASE);
    keys_.Char(0x0142);
    keys_.Key(GLFW_KEY_C, GLFW_PRESS, altGr);
    keys_.Char(0x0107);
    keys_.Key(GLFW_KEY_C, GLFW_RELEASE, altGr);
    keys_.Key(GLFW_KEY_SPACE, GLFW_PRESS);
    keys_.Char(' ');
    keys_.Key(GLFW_KEY_SPACE, GLFW_RELEASE);
    keys_.Key(GLFW_KEY_E, GLFW_PRESS, altGr);
    keys_.Char(0x20AC);
    keys_.Key(GLFW_KEY_E, GLFW_RELEASE, altGr);
    keys_.Flush();
  }
  void Tab() {
    keys_.Key(GLFW_KEY_TAB, GLFW_PRESS);
    keys_.Key(GLFW_KEY_TAB, GLFW_RELEASE);
  }

  HXLogIn* login_ = nullptr;
  CredentialStoreMemory* store_ = nullptr;
  std::unique_ptr<ToEventManager> sink_;
  PlatformInputTranslator keys_;
  TempFolder work_{"/tmp", "oxa-typing-"};
  std::string dir_;
};

TEST_F(ShellTyping, ANameTypedOnTheKeyboardIsSavedAndShownWholeAfterARestart) {
  const std::wstring zolc = L"\u017B\u00F3\u0142\u0107 \u20AC";
  ClickField(HXLogIn::kName);
  TypeZolc();
  Tab();  // to the address
  keys_.Key(GLFW_KEY_1, GLFW_PRESS);
  keys_.Char('1');
  keys_.Key(GLFW_KEY_1, GLFW_RELEASE);
  Tab();  // to the user
  TypeZolc();
  Tab();  // to the password
  TypeZolc();
  keys_.Flush();
  Frame();
  EXPECT_EQ(login_->GetField(HXLogIn::kName)->GetText(), zolc);
  EXPECT_EQ(login_->GetField(HXLogIn::kUser)->GetText(), zolc);
  EXPECT_EQ(login_->GetField(HXLogIn::kPassword)->GetText(), zolc);
  EXPECT_EQ(login_->GetField(HXLogIn::kPassword)->GetShownText(), L"******");

  Reopen();
  EXPECT_EQ(login_->GetField(HXLogIn::kName)->GetText(), zolc);
  EXPECT_EQ(login_->GetField(HXLogIn::kUser)->GetText(), zolc);
  EXPECT_EQ(login_->GetField(HXLogIn::kPassword)->GetText(), zolc) << "from the credential store";
  // The saved login's name is the window's title (the euro sign kept at the fonts' code 128).
  std::wstring title = login_->GetTitle();
  for (wchar_t& c : title)
    if (c == 0x80) c = 0x20AC;
  EXPECT_EQ(title, zolc);
  // The credential store keeps the password as UTF-8 under the address and user.
  std::string stored;
  ASSERT_TRUE(store_->Lookup("1", "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87 \xE2\x82\xAC", stored));
  EXPECT_EQ(stored, "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87 \xE2\x82\xAC");
}

}  // namespace
