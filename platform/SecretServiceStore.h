// Saved passwords in the desktop's Secret Service (GNOME Keyring, KWallet...)
// through libsecret. When no service answers, nothing is kept.
#pragma once

#include "platform/CredentialStore.h"

class SecretServiceStore : public CredentialStore {
 public:
  bool Save(const std::string& address, const std::string& user, const std::string& password) override;
  bool Lookup(const std::string& address, const std::string& user, std::string& password) override;
  bool Remove(const std::string& address, const std::string& user) override;
  bool Answers() override;
};

// The store the program uses: the Secret Service.
std::unique_ptr<CredentialStore> CreateDefaultCredentialStore();
