#include "app/HXKioskStart.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/HXKioskPin.h"
#include "base/VTranslate.h"
#include "model/SettingsFile.h"
#include "platform/PlatformSecretProbe.h"

namespace {

// One line from standard input; on a terminal the prompt goes to standard
// error and what is typed is not echoed.
bool askLine(const char* prompt, std::string* line) {
  const bool tty = isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (tty) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    if (tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios quiet = saved;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
  }
  const bool got = static_cast<bool>(std::getline(std::cin, *line));
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return got;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "oxa-remote: %s\n", why.c_str());
  return 1;
}

int setPin(const std::string& folder) {
  std::string first, second;
  if (!askLine(tr("Kiosk PIN (4 to 12 digits): "), &first) || first.empty())
    return fail(tr("no PIN given; nothing changed"));
  if (!hx_kiosk_pin_valid(first)) return fail(trf("%s; nothing changed", tr("a kiosk PIN is 4 to 12 digits")));
  if (!askLine(tr("The same PIN again: "), &second) || second != first)
    return fail(trf("%s; nothing changed", tr("the two PINs do not match")));
  std::string error;
  if (!hx_kiosk_pin_store(folder, first, &error)) return fail(error);
  std::fprintf(stderr, "oxa-remote: %s\n", tr("the kiosk PIN is set"));
  return 0;
}

}  // namespace

int hx_kiosk_start(HXCommandLine& options, const std::string& folder) {
  if (options.setKioskPin) return setPin(folder);
  // The setting: a "kiosk" element of settings.xml that says "true".
  if (!options.kiosk) {
    HXSettings settings;
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    hx_read_settings(f + kSettingsFileName, settings);
    options.kiosk = settings.unknown_tags.find("<kiosk>true</kiosk>") != std::string::npos;
  }
  if (!options.kiosk) return -1;
  if (!hx_kiosk_pin_is_set(folder))
    return fail(
        tr("kiosk mode needs a PIN, so that passers-by cannot quit it or change its settings; "
           "set one with 'oxa-remote --set-kiosk-pin' (it asks on the terminal)"));
  options.fullscreen = true;
  // Nothing of the desktop may pop up over the panel: without a keyring that
  // already runs, saved passwords go to the file store and no keyring (nor a
  // session bus) is ever started.
  if (!PlatformSecretServiceRunning()) {
    PlatformForbidDesktopKeyring();
    options.keepPasswordsInFile = true;
  }
  return -1;
}
