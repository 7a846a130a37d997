/*
 * Holds passwords in a map for the life of the object, with no lock, so callers on several threads
 * must serialise their calls. Password text is zeroed before it is replaced, erased or destroyed.
 */
#include "platform/CredentialStore.h"

#include <algorithm>

namespace {
void wipe(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
}
}  // namespace

CredentialStoreMemory::~CredentialStoreMemory() {
  for (auto& e : m_entries) wipe(e.second);
}

bool CredentialStoreMemory::Save(const std::string& address, const std::string& user, const std::string& password) {
  // operator[] creates an empty slot for a new login, so the wipe does nothing there and clears
  // the old password otherwise.
  auto& slot = m_entries[{address, user}];
  wipe(slot);
  slot = password;
  return true;
}

bool CredentialStoreMemory::Lookup(const std::string& address, const std::string& user, std::string& password) {
  auto it = m_entries.find({address, user});
  if (it == m_entries.end()) return false;
  password = it->second;
  return true;
}

bool CredentialStoreMemory::Remove(const std::string& address, const std::string& user) {
  auto it = m_entries.find({address, user});
  if (it != m_entries.end()) {
    wipe(it->second);
    m_entries.erase(it);
  }
  return true;
}
