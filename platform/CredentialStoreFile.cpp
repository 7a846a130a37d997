/*
 * Keeps login passwords in one text file, and combines such a store with a desktop store. Save,
 * Lookup and Remove of the file store each take the lock, ask for the path once and load the whole
 * file into a map; a change is made in that map and the whole file is then replaced. Passwords in
 * the loaded map are overwritten with zeros before it goes. The fallback store asks the desktop
 * first and turns to the file for saving and lookup only while the user's choice allows it.
 */
#include "platform/CredentialStoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

constexpr char kHeader[] = "oxa-remote passwords 1";
// The obfuscation's key: in the program for anyone to read, by design (see
// the header: this keeps a password from a glance, nothing more).
constexpr char kKey[] = "oxa remote keeps this from a casual glance only";
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Zeroes the characters in place and leaves the length alone, so it has to run before the string
// is cleared, reassigned or destroyed.
void wipe(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  // A write may take only part of the text, so the loop goes on from what was done; a result of 0
  // counts as failure, or the loop could spin forever.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string CredentialStoreFile::Encode(const std::string& plain) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(plain.size() * 2);
  for (size_t i = 0; i < plain.size(); ++i) {
    // The key repeats over the text, without its terminating zero. For "a", 0x61 ^ 0x6f ('o') is
    // 0x0e, written as "0e". Hex output holds no space or newline, which lets the file separate
    // fields and lines with them.
    const unsigned char c =
        static_cast<unsigned char>(plain[i]) ^ static_cast<unsigned char>(kKey[i % (sizeof kKey - 1)]);
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

bool CredentialStoreFile::Decode(const std::string& coded, std::string& plain) {
  // Accepts just the lowercase digits Encode writes; anything else gives -1 and fails the whole
  // decode.
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  plain.clear();
  if (coded.size() % 2) return false;
  for (size_t i = 0; i < coded.size(); i += 2) {
    const int hi = nibble(coded[i]), lo = nibble(coded[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte, so i / 2 is the byte's position in the plain text and picks the
    // same key character as Encode did.
    const size_t k = (i / 2) % (sizeof kKey - 1);
    plain.push_back(static_cast<char>(static_cast<unsigned char>(hi << 4 | lo) ^ static_cast<unsigned char>(kKey[k])));
  }
  return true;
}

CredentialStoreFile::CredentialStoreFile(std::function<std::string()> path) : path_(std::move(path)) {}

// Called with lock_ held. A missing or empty file is true with no entries; false means something
// is there that cannot be used, and Save and Remove then stop before writing.
bool CredentialStoreFile::read(const std::string& path, Entries& out) {
  out.clear();
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the open
  // from hanging on a named pipe.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT;  // none yet: empty
  struct stat st {};
  std::string text;
  // The checks ask the open descriptor, not the path, so they describe the very file that will be
  // read: a regular one owned by the effective user.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  if (ok && (st.st_mode & (S_IRWXG | S_IRWXO))) {
    // Someone widened it: narrowed again before anything is read.
    ok = ::fchmod(fd, kOwnerOnly) == 0;
    if (!ok) std::fprintf(stderr, "oxa remote: %s is readable by others and could not be narrowed\n", path.c_str());
  }
  if (ok) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > (1u << 20)) {  // not ours: far more than any list of logins
        ok = false;
        break;
      }
    }
    std::fill(buf, buf + sizeof buf, '\0');
  }
  ::close(fd);
  if (!ok) {
    wipe(text);
    return false;
  }
  if (text.empty()) return true;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    // Not a file of ours (or a later format): nothing is taken from it, and
    // it is not written over.
    wipe(text);
    return false;
  }
  // When two lines carry the same address and user, the later one wins.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string a, u, p, address, user, password;
    // A damaged line is skipped; the others still count.
    if ((fields >> a >> u >> p) && Decode(a, address) && Decode(u, user) && Decode(p, password))
      out[{address, user}] = password;
    wipe(line);
    wipe(p);
    wipe(password);
  }
  wipe(text);
  return true;
}

bool CredentialStoreFile::write(const std::string& path, const Entries& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& e : entries)
    text += Encode(e.first.first) + " " + Encode(e.first.second) + " " + Encode(e.second) + "\n";
  // The new file sits beside the old one because rename replaces a file in one step only within a
  // single file system.
  const std::string temp = path + ".new";
  ::unlink(temp.c_str());  // a leftover of a save that did not finish
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
  if (fd < 0) {
    wipe(text);
    return false;
  }
  // fchmod sets the exact mode, whatever the umask took from the one given to open. fsync comes
  // before the rename, so the name never moves to contents that have not been flushed.
  bool ok = ::fchmod(fd, kOwnerOnly) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  wipe(text);
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool CredentialStoreFile::Save(const std::string& address, const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> l(lock_);
  const std::string path = path_();
  Entries entries;
  if (!read(path, entries)) return false;  // never overwrite a file that could not be read
  entries[{address, user}] = password;
  const bool ok = write(path, entries);
  for (auto& e : entries) wipe(e.second);
  return ok;
}

bool CredentialStoreFile::Lookup(const std::string& address, const std::string& user, std::string& password) {
  std::lock_guard<std::mutex> l(lock_);
  Entries entries;
  // False covers both an unusable file and an unknown login; password is left untouched in either
  // case.
  if (!read(path_(), entries)) return false;
  auto it = entries.find({address, user});
  const bool found = it != entries.end();
  if (found) password = it->second;
  for (auto& e : entries) wipe(e.second);
  return found;
}

bool CredentialStoreFile::Remove(const std::string& address, const std::string& user) {
  std::lock_guard<std::mutex> l(lock_);
  const std::string path = path_();
  Entries entries;
  if (!read(path, entries)) return false;
  auto it = entries.find({address, user});
  // Nothing stored already meets the request, so the file is not rewritten.
  if (it == entries.end()) return true;
  wipe(it->second);
  entries.erase(it);
  const bool ok = write(path, entries);
  for (auto& e : entries) wipe(e.second);
  return ok;
}

CredentialStoreFallback::CredentialStoreFallback(std::unique_ptr<CredentialStore> desktop,
                                                 std::unique_ptr<CredentialStore> file,
                                                 std::function<bool()> fileChosen)
    : desktop_(std::move(desktop)), file_(std::move(file)), fileChosen_(std::move(fileChosen)) {}

bool CredentialStoreFallback::Save(const std::string& address, const std::string& user, const std::string& password) {
  if (desktop_->Save(address, user, password)) return true;
  return fileChosen_() && file_->Save(address, user, password);
}

bool CredentialStoreFallback::Lookup(const std::string& address, const std::string& user, std::string& password) {
  // The same order as Save, so the desktop's password wins when both stores hold one.
  if (desktop_->Lookup(address, user, password)) return true;
  return fileChosen_() && file_->Lookup(address, user, password);
}

bool CredentialStoreFallback::Remove(const std::string& address, const std::string& user) {
  // Both removals run before the results are combined, so a desktop failure cannot skip the file.
  // fileChosen_ is not asked: the file may still hold passwords from a time when it was chosen.
  const bool fromDesktop = desktop_->Remove(address, user);
  const bool fromFile = file_->Remove(address, user);
  // A desktop store that does not answer keeps nothing to remove.
  return fromFile && (fromDesktop || !desktop_->Answers());
}

bool CredentialStoreFallback::Answers() {
  return desktop_->Answers() || fileChosen_();
}

bool CredentialStoreFallback::ServiceAnswers() {
  return desktop_->Answers();
}
