/*
 * Decides where saved passwords go: the desktop's store, wrapped with a file store as its
 * fallback, which PasswordFileChosen() permits by option or setting.
 */
#include "app/HXCredentialChoice.h"

#include <string>

#include "app/CommandLine.h"
#include "app/HXPendingSaves.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "platform/CredentialStore.h"
#include "platform/CredentialStoreFile.h"

namespace hxkeyring {

const char kPasswordFileName[] = "login-passwords";

bool PasswordFileChosen() {
  if (hx_command_line().keepPasswordsInFile) return true;
  HXSettings st;
  // Read from disk on each call, so a setting saved meanwhile counts at the next one.
  hxio::ReadSettings(std::string(vglobe::gwork) + kSettingsFileName, st);
  return st.keep_passwords_in_file;
}

std::unique_ptr<CredentialStore> CreateStore(std::unique_ptr<CredentialStore> desktop) {
  auto file = std::make_unique<CredentialStoreFile>([] { return std::string(vglobe::gwork) + kPasswordFileName; });
  return std::make_unique<CredentialStoreFallback>(std::move(desktop), std::move(file), &PasswordFileChosen);
}

}  // namespace hxkeyring
