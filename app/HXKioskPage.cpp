/*
 * Offers the kiosk check boxes in the settings window and runs the entry of a new PIN. Apply opens
 * the form, onPin keeps the first entry and opens a second form, and matching entries go to the
 * I/O thread to be hashed and stored. The result is posted back to stored, which turns kiosk mode
 * on if thenKiosk is set. The static Ask carries the state between these calls, and the first
 * entry is wiped on cancel, refusal and match alike.
 */
#include "app/HXKioskPage.h"

#include <string>

#include "app/HXIOWorker.h"
#include "app/HXIdleOptions.h"
#include "app/HXKioskLock.h"
#include "app/HXKioskPin.h"
#include "app/HXNotices.h"
#include "app/HXWSettingsPage.h"
#include "base/VTranslate.h"
#include "base/VUtility.h"
#include "elements/HXButton.h"
#include "elements/HXPswForm.h"
#include "elements/HXPswWindow.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"

namespace {

// The new PIN asked for: typed once, then again.
struct Ask {
  HXPswForm* form = nullptr;
  uint64_t formId = 0;
  bool again = false;      // the second time
  bool thenKiosk = false;  // kiosk mode turns on once it is stored
  std::string first;
};

Ask& ask() {
  static Ask a;
  return a;
}

bool formAlive() {
  Ask& a = ask();
  return a.form && GLWindow::WinExist(a.form) && a.form->Id() == a.formId;
}

void closeForm() {
  Ask& a = ask();
  if (formAlive()) {
    a.form->SetPswEvent(nullptr, nullptr);
    a.form->Destroy();
  }
  a.form = nullptr;
  a.formId = 0;
}

// clear alone only resets the length, so the characters are overwritten first.
void wipe(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

void onPin(bool cancelled, const wchar_t* text, void*);

void titleForm(GLWindow* w, GLCamera*, void*) {
  auto* form = static_cast<HXPswForm*>(w);
  if (HXPswWindow* win = form->GetPswWindow())
    win->SetTitle(ask().again ? trw("THE SAME PIN AGAIN").c_str() : trw("NEW KIOSK PIN").c_str());
}

void openForm(bool again) {
  Ask& a = ask();
  closeForm();
  // Set before the form exists, since titleForm reads it to choose the title.
  a.again = again;
  vMutexLocker guard(GLWindow::gWinMng.Mutex());
  a.form = new HXPswForm(0, 0, HXDEF::hxstage_width, HXDEF::hxstage_height, nullptr);
  a.formId = a.form->Id();
  a.form->SetPswEvent(&onPin, nullptr);
  // The form makes its window as it is created: the title goes on then.
  a.form->SetCreateEvent(&titleForm, nullptr);
}

// After a notice on a wrong entry, the PIN is asked for from the start.
void askAgainFromStart(GLWindow*, void*) {
  // The notice may be answered late: an entry that has reached its second step by then is left
  // alone.
  if (!ask().first.empty() || ask().again) return;
  openForm(false);
}

// first and again are reset before the notice is shown, as askAgainFromStart tests them. thenKiosk
// stays as it is, so a PIN accepted on a later try still turns kiosk mode on.
void refuse(const std::string& why) {
  Ask& a = ask();
  closeForm();
  wipe(a.first);
  a.again = false;
  hxnotices::Show({trw("kiosk PIN"), trw(why.c_str()), &askAgainFromStart});
}

// The PIN is stored; kiosk mode turns on if it waited for it.
void stored(bool ok, const std::string& error) {
  Ask& a = ask();
  if (!ok) {
    a.thenKiosk = false;
    hxnotices::Show({trw("kiosk PIN"), VUtility::UTF8ToWideString(error)});
    return;
  }
  std::wstring text = trw("the kiosk PIN is set");
  if (a.thenKiosk) {
    a.thenKiosk = false;
    const std::string path = std::string(vglobe::gwork) + kSettingsFileName;
    HXSettings st;
    // Save wrote "false" while no PIN was set, so the settings are read anew and only this element
    // is changed.
    hxio::ReadSettings(path, st);
    hx_settings_set_element(st, "kiosk", "true");
    hxio::SaveSettings(path, st);
    hx_kiosk_lock_enable(vglobe::gwork);
    text += L"; " + trw("kiosk mode is on");
  }
  hxnotices::Show({trw("kiosk PIN"), text});
}

void onPin(bool cancelled, const wchar_t* text, void*) {
  Ask& a = ask();
  if (cancelled) {
    closeForm();
    wipe(a.first);
    a.thenKiosk = false;
    return;
  }
  std::string pin;
  for (const wchar_t* p = text; p && *p; ++p) pin += *p < 128 ? static_cast<char>(*p) : '?';
  if (!a.again) {
    if (!hx_kiosk_pin_valid(pin)) return refuse(N_("a kiosk PIN is 4 to 12 digits"));
    a.first = pin;
    wipe(pin);
    openForm(true);
    return;
  }
  if (pin != a.first) {
    wipe(pin);
    return refuse(N_("the two PINs do not match"));
  }
  wipe(a.first);
  closeForm();
  a.again = false;
  // Hashing takes a while: on the I/O thread, the answer back here.
  const std::string folder = vglobe::gwork;
  hxio::Run([folder, pin]() mutable {
    std::string error;
    const bool ok = hx_kiosk_pin_store(folder, pin, &error);
    std::fill(pin.begin(), pin.end(), '\0');
    GLWindow::gWinMng.Post([ok, error] { stored(ok, error); });
  });
}

class KioskPage : public HXSettingsPage {
 public:
  const wchar_t* Name() const override { return L"kiosk"; }
  void Create(HXSettingsRows& rows, const HXSettings& st) override {
    // Read once here; Save and Apply go by this value even if the PIN file changes later.
    pinSet_ = hx_kiosk_pin_is_set(vglobe::gwork);
    kiosk_ = rows.AddCheck(trw("kiosk mode").c_str(), hx_settings_element(st, "kiosk") == "true");
    newPin_ = rows.AddCheck(pinSet_ ? trw("change the kiosk PIN").c_str() : trw("set a kiosk PIN").c_str(), false);
  }
  void Save(HXSettings& st) const override {
    if (!kiosk_) return;
    // Without a PIN kiosk mode waits for one (Apply asks for it).
    const bool on = kiosk_->GetChecked() && pinSet_;
    hx_settings_set_element(st, "kiosk", on ? "true" : "false");
  }
  // With a PIN set, a tick locks at once; without one the form opens first and stored does the
  // locking. An unticked box unlocks, and the box for a new PIN opens the form in either case.
  void Apply(const HXSettings&) override {
    if (!kiosk_) return;
    const bool want = kiosk_->GetChecked();
    if (!want) hx_kiosk_lock_disable();
    if (want && pinSet_) hx_kiosk_lock_enable(vglobe::gwork);
    const bool needPin = want && !pinSet_;
    if (!needPin && !(newPin_ && newPin_->GetChecked())) return;
    Ask& a = ask();
    wipe(a.first);
    a.thenKiosk = needPin;
    openForm(false);
  }

 private:
  bool pinSet_ = false;
  HXCheckBox* kiosk_ = nullptr;
  HXCheckBox* newPin_ = nullptr;
};

}  // namespace

std::unique_ptr<HXSettingsPage> hx_kiosk_make_page() {
  return std::make_unique<KioskPage>();
}

bool hx_kiosk_page_asking() {
  return formAlive();
}

void hx_kiosk_page_cancel() {
  Ask& a = ask();
  closeForm();
  wipe(a.first);
  a.again = false;
  // Keeps a store that is still running from turning kiosk mode on when it ends.
  a.thenKiosk = false;
}
