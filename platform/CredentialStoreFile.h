// Saved passwords in a file of the user's own, for a desktop without a Secret
// Service (a kiosk session, a small board), and only when the user chose it.
//
// The file is readable and writable by its owner alone (mode 0600): each save
// writes a new file created with O_CREAT | O_EXCL and mode 0600, then renames it
// over the old one, so it is never readable by others, not even for a moment,
// and a crash leaves the old file or the new one whole. Its entries are
// obfuscated so a password does not show at a glance: that is not encryption.
// It keeps the passwords from other users, not from anyone who can act as the
// owner (the same account, root, a backup of the home folder).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/CredentialStore.h"

class CredentialStoreFile : public CredentialStore {
 public:
  // `path` names the file at each call (the config folder may change).
  explicit CredentialStoreFile(std::function<std::string()> path);
  bool Save(const std::string& address, const std::string& user, const std::string& password) override;
  bool Lookup(const std::string& address, const std::string& user, std::string& password) override;
  bool Remove(const std::string& address, const std::string& user) override;

  // The entries' text form (one "address user password" triple per line,
  // each obfuscated); exposed for tests.
  static std::string Encode(const std::string& plain);
  static bool Decode(const std::string& coded, std::string& plain);

 private:
  using Entries = std::map<std::pair<std::string, std::string>, std::string>;
  bool read(const std::string& path, Entries& out);
  bool write(const std::string& path, const Entries& entries);

  std::function<std::string()> path_;
  std::mutex lock_;
};

// The desktop's store first; where it does not keep a password and `fileChosen`
// says the user chose so, the file. A removal goes to both.
class CredentialStoreFallback : public CredentialStore {
 public:
  CredentialStoreFallback(std::unique_ptr<CredentialStore> desktop, std::unique_ptr<CredentialStore> file,
                          std::function<bool()> fileChosen);
  bool Save(const std::string& address, const std::string& user, const std::string& password) override;
  bool Lookup(const std::string& address, const std::string& user, std::string& password) override;
  bool Remove(const std::string& address, const std::string& user) override;
  bool Answers() override;
  bool ServiceAnswers() override;

 private:
  std::unique_ptr<CredentialStore> desktop_, file_;
  std::function<bool()> fileChosen_;
};
