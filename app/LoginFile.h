// "login.xml": the saved server logins, encoded form, sorted by name. The
// password is never written into the file: with "save_psw" it goes to the
// credential store under the entry's address and user name.
#pragma once

#include <string>
#include <vector>

#include "model/AtomicFile.h"

class CredentialStore;

struct HXLoginEntry {
  std::wstring name;   // the entry's title
  std::wstring local;  // server address
  std::wstring user;
  std::wstring psw;  // only in memory
  bool favorite = false;
  bool save_settings = false;
  bool save_psw = false;
};

// Case-insensitive (ASCII) ascending order of names.
bool hx_login_less(const HXLoginEntry& a, const HXLoginEntry& b);

// Parses the entries of a decoded file text in file order, up to the first
// empty entry. Passwords come from the file's "psw" when it holds one (older
// files), else from the store when the entry saves its password (a null store:
// left empty). The store may block: the program passes null here and asks the
// keyring thread (app/HXKeyring.h) for the passwords.
std::vector<HXLoginEntry> hx_parse_logins(const std::string& text, CredentialStore* store);

// False when the file is missing, unreadable or corrupt (out is then empty).
bool hx_read_logins(const std::string& path, std::vector<HXLoginEntry>& out, CredentialStore* store);

// Writes a sorted copy of the list atomically and brings the store in line
// (passwords of entries without "save_psw" are removed from it). An empty list
// deletes the file. False when the file could not be written or deleted; the
// previous file then stays whole.
// error, when given: the errno of a failed write.
bool hx_write_logins(const std::string& path, const std::vector<HXLoginEntry>& entries, CredentialStore* store,
                     int* error = nullptr);
// Whether the file holds saved logins this program can read: missing,
// readable, or unreadable (why then says what is wrong with it).
OwnFileRead hx_check_logins(const std::string& path, std::string* why);

// The store's part alone, for the keyring thread: fills in the saved password
// of every entry that saves one and has none yet; brings the store in line
// with the entries as hx_write_logins does.
void hx_fill_passwords(std::vector<HXLoginEntry>& entries, CredentialStore& store);
void hx_sync_passwords(const std::vector<HXLoginEntry>& entries, CredentialStore& store);

extern const char kLoginFileName[];
