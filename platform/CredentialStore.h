// Where saved login passwords live: the desktop's secret store, or, where
// none answers and the user chose it, a file only they can read
// (CredentialStoreFile.h); never login.xml. A password is kept under the
// server address and the user name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // False when the store cannot keep the password (then it is not kept).
  virtual bool Save(const std::string& address, const std::string& user, const std::string& password) = 0;
  // False when no password is stored (or the store does not answer).
  virtual bool Lookup(const std::string& address, const std::string& user, std::string& password) = 0;
  // True when nothing is stored under the key afterwards.
  virtual bool Remove(const std::string& address, const std::string& user) = 0;
  // Whether a password saved now would be kept (a desktop store asks its
  // service; may block like the calls above). A store in memory always keeps.
  virtual bool Answers() { return true; }
  // Whether the desktop's own credential service answers, whatever a
  // fallback chosen by the user would keep (the choice is offered only
  // where it does not).
  virtual bool ServiceAnswers() { return Answers(); }
};

// Keeps passwords in memory only; for tests and for runs without a store.
class CredentialStoreMemory : public CredentialStore {
 public:
  ~CredentialStoreMemory() override;
  bool Save(const std::string& address, const std::string& user, const std::string& password) override;
  bool Lookup(const std::string& address, const std::string& user, std::string& password) override;
  bool Remove(const std::string& address, const std::string& user) override;
  size_t Count() const { return m_entries.size(); }

 private:
  std::map<std::pair<std::string, std::string>, std::string> m_entries;
};
