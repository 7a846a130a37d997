#include "app/HXHomesPage.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXSessionRunner.h"
#include "app/HXShell.h"
#include "app/HXWSettingsPage.h"
#include "app/LoginFile.h"
#include "base/VTranslate.h"
#include "base/VUtility.h"
#include "model/vglobe.h"

namespace hxhomes {

namespace {

// The saved logins as last read (no passwords): read off the display thread
// at each login, shown by the page when the settings window opens.
std::mutex gLock;
std::vector<HXLoginEntry> gHomes;  // under gLock

std::wstring caption(const HXLoginEntry& e) {
  if (!e.name.empty()) return e.name;
  return e.user + L"@" + e.local;
}

// The saved login the session runs with, or -1.
int current(const std::vector<HXLoginEntry>& homes) {
  const hxshell::Shell& s = hxshell::TheShell();
  for (size_t i = 0; i < homes.size(); ++i)
    if (VUtility::WideStringToUTF8(VUtility::TrimString(homes[i].local)) == s.address &&
        VUtility::WideStringToUTF8(VUtility::TrimString(homes[i].user)) == s.user)
      return static_cast<int>(i);
  return -1;
}

void refresh() {
  std::vector<HXLoginEntry> entries;
  hxio::ReadLogins(std::string(vglobe::gwork) + kLoginFileName, entries);  // missing: none
  for (HXLoginEntry& e : entries) std::fill(e.psw.begin(), e.psw.end(), L'\0');
  std::lock_guard<std::mutex> l(gLock);
  gHomes = std::move(entries);
}

// Logs in to `home` with its saved password: the keyring answers first.
void switchTo(HXLoginEntry home) {
  hxkeyring::Run([home](CredentialStore& store) mutable {
    std::vector<HXLoginEntry> one{home};
    hx_fill_passwords(one, store);
    if (one[0].psw.empty()) {
      // Nothing to log in with: the login window on that home, to type it.
      hxshell::OnDisplay([local = home.local, user = home.user] { hxsession::SwitchToLogin(local, user); });
      return;
    }
    const std::string a = VUtility::WideStringToUTF8(VUtility::TrimString(one[0].local));
    const std::string u = VUtility::WideStringToUTF8(VUtility::TrimString(one[0].user));
    std::string p = VUtility::WideStringToUTF8(one[0].psw);
    std::fill(one[0].psw.begin(), one[0].psw.end(), L'\0');
    hxshell::OnDisplay([a, u, p]() mutable {
      hxsession::SwitchTo(a, u, p);
      std::fill(p.begin(), p.end(), '\0');
    });
  });
}

class HomesPage : public HXSettingsPage {
 public:
  explicit HomesPage(std::vector<HXLoginEntry> homes) : homes_(std::move(homes)) {}
  const wchar_t* Name() const override { return L"homes"; }
  void Create(HXSettingsRows& rows, const HXSettings&) override {
    std::vector<std::wstring> names;
    for (const HXLoginEntry& e : homes_) names.push_back(caption(e));
    now_ = current(homes_);
    choice_ = rows.AddChoice(trw("home").c_str(), std::move(names), std::max(0, now_));
  }
  void Save(HXSettings&) const override {}
  void Apply(const HXSettings&) override {
    if (!choice_) return;
    const int chosen = choice_->GetIndex();
    if (chosen == now_ || chosen < 0 || chosen >= static_cast<int>(homes_.size())) return;
    switchTo(homes_[static_cast<size_t>(chosen)]);
  }

 private:
  std::vector<HXLoginEntry> homes_;
  int now_ = -1;
  HXSettingsChoice* choice_ = nullptr;
};

std::unique_ptr<HXSettingsPage> makePage() {
  std::vector<HXLoginEntry> homes;
  {
    std::lock_guard<std::mutex> l(gLock);
    homes = gHomes;
  }
  if (homes.size() < 2) return nullptr;  // nowhere else to go
  return std::make_unique<HomesPage>(std::move(homes));
}

}  // namespace

void Install() {
  hx_settings_add_page(&makePage);
  hxsession::SetOnLogin(&refresh);
}

}  // namespace hxhomes
