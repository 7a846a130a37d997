/*
 * Turns the list of saved logins into encoded XML text and back, and keeps its passwords in step
 * with a credential store. Reading decodes the text, cuts it into entries and then fills in the
 * passwords that the text lacks. Writing sorts a copy, saves it with empty password tags and
 * touches the store only after the save has succeeded. Both directions accept a null store, which
 * leaves the store's part to a separate call of the fill and sync functions.
 */
#include "app/LoginFile.h"

#include "base/VLog.h"
#include "model/HXText.h"
#include "model/XMLString.h"
#include "platform/CredentialStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

const char kLoginFileName[] = "login.xml";

namespace {

// Strips spaces only, not tabs or line breaks: "  a b " has b = 2 and e = 4, so three characters,
// "a b", remain.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

const char* word(bool v) {
  return v ? "true" : "false";
}

HXLoginEntry parseEntry(const std::string& body) {
  XMLString xml;
  xml.Assign(body);
  HXLoginEntry e;
  e.name = hx_utf8_to_wide_lenient(xml.ExtractTAG("name"));
  e.local = hx_utf8_to_wide_lenient(xml.ExtractTAG("local"));
  e.user = hx_utf8_to_wide_lenient(xml.ExtractTAG("user"));
  std::string psw = xml.ExtractTAG("psw");
  // Only the exact text "true" sets a flag; a missing tag or "True" reads as false.
  e.save_settings = xml.ExtractTAG("save_settings") == "true";
  e.save_psw = xml.ExtractTAG("save_psw") == "true";
  e.favorite = xml.ExtractTAG("favorite") == "true";
  if (!psw.empty()) e.psw = hx_utf8_to_wide_lenient(psw);
  return e;
}

}  // namespace

bool hx_login_less(const HXLoginEntry& a, const HXLoginEntry& b) {
  return hx_ascii_lower(a.name) < hx_ascii_lower(b.name);
}

std::vector<HXLoginEntry> hx_parse_logins(const std::string& text, CredentialStore* store) {
  std::vector<HXLoginEntry> out;
  XMLString xml;
  xml.Assign(text);
  for (;;) {
    std::string body = xml.ExtractTAG("login");
    // This is the loop's only way out, so a blank entry in the middle hides those after it.
    if (trim(body).empty()) break;
    out.push_back(parseEntry(body));
  }
  if (store) hx_fill_passwords(out, *store);
  return out;
}

void hx_fill_passwords(std::vector<HXLoginEntry>& entries, CredentialStore& store) {
  for (HXLoginEntry& e : entries) {
    // A password already in memory, such as one read from the text, wins over the stored one.
    if (!e.save_psw || !e.psw.empty()) continue;
    std::string stored;
    if (store.Lookup(hx_wide_to_utf8(e.local), hx_wide_to_utf8(e.user), stored))
      e.psw = hx_utf8_to_wide_lenient(stored);
    std::fill(stored.begin(), stored.end(), '\0');
  }
}

void hx_sync_passwords(const std::vector<HXLoginEntry>& entries, CredentialStore& store) {
  for (const HXLoginEntry& e : entries) {
    std::string local = hx_wide_to_utf8(e.local), user = hx_wide_to_utf8(e.user);
    // An entry that wants its password saved but has none in memory matches neither branch, so a
    // list whose passwords were not filled in yet does not erase the stored ones.
    if (e.save_psw && !e.psw.empty()) {
      std::string psw = hx_wide_to_utf8(e.psw);
      if (!store.Save(local, user, psw))
        vlog::Write(vlog::Severity::Error, "shell", "The keyring did not keep the saved password for " + local);
      std::fill(psw.begin(), psw.end(), '\0');
    } else if (!e.save_psw) {
      store.Remove(local, user);
    }
  }
}

// True with an empty list is possible: the file decoded but held no entry.
bool hx_read_logins(const std::string& path, std::vector<HXLoginEntry>& out, CredentialStore* store) {
  out.clear();
  XMLString xml;
  if (!xml.LoadCrypt(path)) return false;
  out = hx_parse_logins(xml.GetXMLString(), store);
  return true;
}

bool hx_write_logins(const std::string& path, const std::vector<HXLoginEntry>& entries, CredentialStore* store,
                     int* error) {
  if (error) *error = 0;
  if (path.empty()) return false;
  if (entries.empty()) {
    // A file that is already gone counts as deleted.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = errno;
    return false;
  }

  std::vector<HXLoginEntry> sorted(entries);
  // Stable, so names that differ only in ASCII case, such as "Home" and "home", keep their order
  // in the list.
  std::stable_sort(sorted.begin(), sorted.end(), hx_login_less);
  XMLString xml;
  for (const HXLoginEntry& e : sorted) {
    xml.OpenTAG("login");
    xml.AddTAG("name", hx_wide_to_utf8(e.name));
    xml.AddTAG("local", hx_wide_to_utf8(e.local));
    xml.AddTAG("user", hx_wide_to_utf8(e.user));
    xml.AddTAG("psw", "");
    xml.AddTAG("save_settings", word(e.save_settings));
    xml.AddTAG("save_psw", word(e.save_psw));
    xml.AddTAG("favorite", word(e.favorite));
    xml.CloseTAG("login");
  }
  int why = 0;
  if (!xml.SaveCrypt(path, &why)) {
    if (error) *error = why;
    vlog::Writef(vlog::Severity::Error, "shell", "Could not save %s: %s", path.c_str(), SaveErrorText(why).c_str());
    return false;
  }

  // The file is safe; now the passwords. A store that does not answer just
  // means the password is not kept.
  if (store) hx_sync_passwords(sorted, *store);
  return true;
}

OwnFileRead hx_check_logins(const std::string& path, std::string* why) {
  // An empty list is never written (the file is deleted instead): an empty
  // file is not the program's either.
  std::string text;
  const OwnFileRead r = XMLString::CheckCrypt(path, text, why);
  // The null store keeps this check away from the keyring.
  if (r != OwnFileRead::kOk || !hx_parse_logins(text, nullptr).empty()) return r;
  if (why) *why = "it holds no saved login";
  return OwnFileRead::kUnreadable;
}
