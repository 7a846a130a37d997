// Kiosk mode's lock, logged in to oxa-sim: Ctrl+Q does not quit but asks for
// the kiosk PIN (Escape leaves the question), and the settings window opens
// only once the right PIN is typed.
#include "app/HXKeys.h"
#include "app/HXKioskLock.h"
#include "app/HXKioskPin.h"
#include "e2e/E2EProgram.h"
#include "elements/HXEdit.h"
#include "elements/HXPswForm.h"
#include "elements/HXPswWindow.h"
#include "platform/PlatformApp.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class KioskLock : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(hx_kiosk_pin_store(work_, "2580", &error)) << error;
    hx_kiosk_lock_enable(work_);
    hxkeys::SetQuitAction(&hx_kiosk_ask_quit);
  }
  void TearDown() override {
    GLWindow::gWinMng.Post([] { hx_kiosk_lock_disable(); });
    EXPECT_TRUE(e2e::DisplayCaughtUp());
    hxkeys::SetQuitAction(nullptr);
    Session::TearDown();
  }
  void Key(unsigned long code, wchar_t c, long mods) {
    const wchar_t w[2] = {c, 0};
    Ev()->_fireKeyDown(code, nullptr, w, mods);
    Ev()->_fireKeyUp(code, nullptr, w, mods);
    EXPECT_TRUE(e2e::DisplayCaughtUp());
  }
  // The PIN form is up and its field takes what is typed.
  bool FieldReady() {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* f = dynamic_cast<HXPswForm*>(w))
        if (f->GetPswWindow() && f->GetPswWindow()->GetField() && f->GetPswWindow()->GetField()->GetFocus())
          return true;
    return false;
  }
  bool SettingsOpen() {
    return e2e::Locked([] { return hxshell::Live(hxshell::TheShell().settings) != nullptr; });
  }
};

}  // namespace

TEST_F(KioskLock, CtrlQAsksForThePinAndTheRightPinOpensTheSettings) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);

  Key(hxkeys::kKeyQ, L'q', vKEY::vKM_CONTROL);
  ASSERT_TRUE(WaitFor([] { return hx_kiosk_asking(); })) << "Ctrl+Q did not ask for the PIN";
  EXPECT_FALSE(PlatformApp::TerminateRequested()) << "Ctrl+Q quit without the PIN";
  Key(53, 27, 0);  // Escape: the question goes, the program stays
  ASSERT_TRUE(WaitFor([] { return !hx_kiosk_asking(); }));
  EXPECT_FALSE(PlatformApp::TerminateRequested());

  GLWindow::gWinMng.Post([] { OpenSettings(); });  // as the settings button does

  ASSERT_TRUE(WaitFor([] { return hx_kiosk_asking(); })) << "the settings did not ask for the PIN";
  EXPECT_FALSE(SettingsOpen());
  ASSERT_TRUE(WaitFor([&] { return FieldReady(); })) << "the PIN field never took the focus";
  Type(L"2580");
  Return();
  EXPECT_TRUE(WaitFor([&] { return SettingsOpen(); })) << "the right PIN did not open the settings";
  EXPECT_FALSE(hx_kiosk_asking());
}
