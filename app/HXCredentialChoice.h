// Which store keeps the saved passwords: the desktop's Secret Service, and a
// file beside login.xml where that keeps nothing and the user chose the file.
#pragma once

#include <memory>

class CredentialStore;

namespace hxkeyring {

// The file beside login.xml that keeps saved passwords where no Secret
// Service answers, once the user chose it (settings or --keep-passwords-in-file).
extern const char kPasswordFileName[];
// The program's store: `desktop` (the Secret Service), and that file where
// it keeps nothing and the choice was made. The choice and the config folder
// are read at each call, on the keyring thread.
std::unique_ptr<CredentialStore> CreateStore(std::unique_ptr<CredentialStore> desktop);
// Whether the user chose the password file (reads the settings file: not on
// the display thread).
bool PasswordFileChosen();

}  // namespace hxkeyring
