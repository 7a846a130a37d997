/*
 * Gets the login password from the first source that applies: the named file, then OXA_PASSWORD,
 * then the terminal. The choice is final, so an unreadable file is an error and does not fall
 * through to the next source, and a variable that is set but empty gives an empty password.
 */
#include "CliPassword.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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

}  // namespace

bool CliReadPassword(const std::string& passwordFile, std::string& password, std::string& error) {
  if (!passwordFile.empty()) {
    std::ifstream in(passwordFile);
    if (!in) {
      error = "can not read password file " + passwordFile;
      return false;
    }
    std::getline(in, password);
    stripLineEnd(password);
    return true;
  }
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
