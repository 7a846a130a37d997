#include "CliPassword.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void stripLineEnd(std::string& s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
}

bool prompt(std::string& password, std::string& error) {
  // The terminal is opened by name, so the prompt still works when standard input or output is
  // redirected.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = "no password: give --password-file FILE or set OXA_PASSWORD";
    return false;
  }
  termios old{};
  const bool isTerm = ::tcgetattr(fd, &old) == 0;
  if (isTerm) {
    // The old settings are kept whole so that exactly they can be put back after the line is read.
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  const char ask[] = "Password: ";
  (void)!::write(fd, ask, sizeof ask - 1);
  char c;
  password.clear();
  while (::read(fd, &c, 1) == 1 && c != '\n') password += c;
  (void)!::write(fd, "\n", 1);
  if (isTerm) ::tcsetattr(fd, TCSAFLUSH, &old);
  ::close(fd);
  stripLineEnd(password);
  return true;
}

// The file must be its owner's alone, as ssh wants of a private key: a
// password others may read is no secret any more, and saying so is better
// than using it.
bool readPasswordFile(const std::string& path, std::string& password, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "can not read password file " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "password file " + path + " is not a plain file";
    return false;
  }
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    ::close(fd);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    error = "password file " + path + " is open to others (mode " + mode +
            "): its group or others may read or change it; make it yours alone with chmod 600 " + path;
    return false;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.find('\n') != std::string::npos || text.size() > 64 * 1024) break;
  }
  ::close(fd);
  std::fill(buf, buf + sizeof buf, '\0');
  password = text.substr(0, text.find('\n'));
  std::fill(text.begin(), text.end(), '\0');
  stripLineEnd(password);
  return true;
}

}  // namespace

bool CliReadPassword(const std::string& passwordFile, std::string& password, std::string& error) {
  if (!passwordFile.empty()) return readPasswordFile(passwordFile, password, error);
  if (char* env = std::getenv("OXA_PASSWORD")) {
    password = env;
    // Overwritten where it lies (the block /proc/PID/environ shows), then
    // removed, so it is not readable for as long as the command runs.
    std::memset(env, 0, std::strlen(env));
    ::unsetenv("OXA_PASSWORD");
    return true;
  }
  return prompt(password, error);
}
