/*
 * Picks one saved login and returns its trimmed UTF-8 fields, or empty ones with false.
 */
#include "app/HXAutoLogin.h"

#include "base/VUtility.h"

namespace {

std::string narrowTrimmed(const std::wstring& s) {
  return VUtility::WideStringToUTF8(VUtility::TrimString(s));
}

}  // namespace

bool hx_choose_auto_login(const std::vector<HXLoginEntry>& entries, HXAutoLogin& out) {
  out = HXAutoLogin();
  if (entries.empty()) return false;
  // A favourite chosen below is not asked for its own flags.
  if (!entries[0].save_settings || !entries[0].save_psw) return false;

  const HXLoginEntry* chosen = &entries[0];
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].favorite) {
      chosen = &entries[i];
      break;
    }
  }
  out.address = narrowTrimmed(chosen->local);
  out.user = narrowTrimmed(chosen->user);
  out.psw = narrowTrimmed(chosen->psw);
  // Tested after trimming, so a field that trims to nothing counts as missing.
  if (out.address.empty() || out.user.empty() || out.psw.empty()) {
    out = HXAutoLogin();
    return false;
  }
  return true;
}
