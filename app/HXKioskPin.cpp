/*
 * Keeps the kiosk PIN as a salted yescrypt hash in one file and checks typed PINs against it.
 * Storing validates, hashes and then swaps the file in by rename, so a failure before that leaves
 * the old PIN in force. Checking hashes the typed PIN with the stored line as its setting and
 * compares the results.
 */
#include "app/HXKioskPin.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/AtomicFile.h"

namespace {

constexpr size_t kMinDigits = 4, kMaxDigits = 12;

// "/a" and "/a/" give the same path, and an empty folder gives the bare file name.
std::string pinFile(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  return f + kKioskPinFileName;
}

// The stored hash: one line, a yescrypt setting and hash ("$y$...").
bool readHash(const std::string& folder, std::string* hash) {
  std::string bytes;
  if (!ReadOwnFile(pinFile(folder), bytes)) return false;
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  // Anything but a single yescrypt line counts as no PIN set.
  if (bytes.rfind("$y$", 0) != 0 || bytes.find_first_of("\n\r:") != std::string::npos) return false;
  *hash = bytes;
  return true;
}

// A wiped copy of what crypt_r works in (it holds the PIN).
struct CryptScratch {
  // Zeroed because crypt_r wants it so before its first use; the struct is large, hence on the
  // heap in both callers.
  crypt_data data{};
  ~CryptScratch() { explicit_bzero(&data, sizeof data); }
};

}  // namespace

bool hx_kiosk_pin_valid(const std::string& pin) {
  return pin.size() >= kMinDigits && pin.size() <= kMaxDigits &&
         pin.find_first_not_of("0123456789") == std::string::npos;
}

bool hx_kiosk_pin_store(const std::string& folder, const std::string& pin, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!hx_kiosk_pin_valid(pin)) return fail("a kiosk PIN is 4 to 12 digits");
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // No random bytes given: libcrypt takes them from the system's source.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
    return fail(std::string("cannot make a salt for the kiosk PIN: ") + std::strerror(errno));
  auto scratch = std::make_unique<CryptScratch>();
  const char* hash = crypt_r(pin.c_str(), salt, &scratch->data);
  // libcrypt reports failure as null or as a string starting with '*'.
  if (!hash || hash[0] == '*') return fail("cannot hash the kiosk PIN");
  const std::string file = pinFile(folder);
  // Written to a file made 0600 from the start, then renamed over the old.
  const std::string tmp = file + ".new";
  ::unlink(tmp.c_str());
  // O_EXCL fails on an existing file, which is why a leftover .new is removed first.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail("cannot write " + file + ": " + std::strerror(errno));
  const std::string line = std::string(hash) + "\n";
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // ok stands last so that the calls from here on still run after a failure; the descriptor must
  // be closed either way.
  ok = ::fchmod(fd, 0600) == 0 && ok;
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    // Taken before unlink, which may change errno.
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail("cannot write " + file + ": " + why);
  }
  return true;
}

bool hx_kiosk_pin_is_set(const std::string& folder) {
  std::string hash;
  return readHash(folder, &hash);
}

bool hx_kiosk_pin_check(const std::string& folder, const std::string& typed) {
  std::string hash;
  if (!readHash(folder, &hash) || !hx_kiosk_pin_valid(typed)) return false;
  auto scratch = std::make_unique<CryptScratch>();
  const char* again = crypt_r(typed.c_str(), hash.c_str(), &scratch->data);
  if (!again || again[0] == '*') return false;
  const size_t n = hash.size();
  if (std::strlen(again) != n) return false;
  // Compared in constant time: how long the check takes says nothing.
  unsigned char diff = 0;
  // A differing byte leaves a bit set in diff ('3' ^ '2' is 1), and the loop runs through all n
  // bytes without an early end.
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(again[i] ^ hash[i]);
  return diff == 0;
}
