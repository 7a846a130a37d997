/*
 * Holds back an action until the right PIN is typed. hx_kiosk_ask keeps the action and opens the
 * form, onPin sends the text to the I/O thread, and the answer is posted back to checked, which
 * closes the form and calls the action. One static Lock carries the state between these steps.
 */
#include "app/HXKioskLock.h"

#include <atomic>

#include "app/HXIOWorker.h"
#include "app/HXKeys.h"
#include "app/HXKioskPin.h"
#include "elements/HXPswForm.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/HXDEF.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformWindow.h"

namespace {

struct Lock {
  std::atomic<bool> on{false};
  std::string folder;
  HXPswForm* form = nullptr;
  uint64_t formId = 0;
  void (*then)() = nullptr;
  void (*passOnce)() = nullptr;  // the action a right PIN let through
  bool checking = false;
};

Lock& lock() {
  static Lock l;
  return l;
}

// A new window can get the address of a destroyed one, so the id must match as well; WinExist
// comes first so that a dead pointer is not followed.
bool formAlive() {
  Lock& l = lock();
  return l.form && GLWindow::WinExist(l.form) && l.form->Id() == l.formId;
}

void closeForm() {
  Lock& l = lock();
  if (formAlive()) {
    l.form->SetPswEvent(nullptr, nullptr);
    l.form->Destroy();
  }
  l.form = nullptr;
  l.formId = 0;
}

void checked(bool right) {
  Lock& l = lock();
  // Cleared even when the form is gone, or a cancel during a check would block the next PIN.
  l.checking = false;
  if (!formAlive()) return;
  if (!right) {
    l.form->ShowWrongPassword();
    return;
  }
  void (*then)() = l.then;
  l.then = nullptr;
  closeForm();
  if (!then) return;
  // An action that begins with hx_kiosk_ask on itself gets false while it runs here and carries
  // on; started again later, it opens the form anew.
  l.passOnce = then;
  then();
  l.passOnce = nullptr;
}

void onPin(bool cancelled, const wchar_t* text, void*) {
  Lock& l = lock();
  if (cancelled) {
    l.then = nullptr;
    closeForm();
    return;
  }
  if (l.checking) return;
  std::string pin;
  // The '?' is no digit, so a PIN with such a character fails the check.
  for (const wchar_t* p = text; p && *p; ++p) pin += *p < 128 ? static_cast<char>(*p) : '?';
  l.checking = true;
  // Hashing the PIN takes a while: on the I/O thread, the answer back here.
  const std::string folder = l.folder;
  hxio::Run([folder, pin] {
    const bool right = hx_kiosk_pin_check(folder, pin);
    GLWindow::gWinMng.Post([right] { checked(right); });
  });
}

void quitNow() {
  PlatformApp::Terminate();
}

}  // namespace

void hx_kiosk_lock_enable(const std::string& folder) {
  lock().folder = folder;
  lock().on = true;
}

void hx_kiosk_lock_disable() {
  lock().on = false;
  closeForm();
}

bool hx_kiosk_locked() {
  return lock().on;
}

bool hx_kiosk_ask(void (*then)()) {
  Lock& l = lock();
  if (!l.on) return false;
  if (l.passOnce && l.passOnce == then) return false;
  // A second request while the form is open replaces the waiting action.
  l.then = then;
  if (formAlive()) return true;
  vMutexLocker guard(GLWindow::gWinMng.Mutex());
  l.form = new HXPswForm(0, 0, HXDEF::hxstage_width, HXDEF::hxstage_height, nullptr);
  l.formId = l.form->Id();
  l.form->SetPswEvent(&onPin, nullptr);
  return true;
}

void hx_kiosk_ask_quit() {
  GLWindow::gWinMng.Post([] {
    if (!hx_kiosk_ask(&quitNow)) quitNow();
  });
}

bool hx_kiosk_asking() {
  return formAlive();
}

void hx_kiosk_cancel_ask() {
  lock().then = nullptr;
  closeForm();
}

void hx_kiosk_attach(PlatformWindow* window, bool on, const std::string& folder) {
  if (on) hx_kiosk_lock_enable(folder);
  hxkeys::SetQuitAction(&hx_kiosk_ask_quit);
  window->SetCloseHook([] {
    if (!hx_kiosk_locked()) return true;
    hx_kiosk_ask_quit();
    return false;
  });
}
