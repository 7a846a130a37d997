#include "base/VTranslate.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/VUtility.h"

namespace vtranslate {
namespace {

std::string& dir() {
  static std::string d;
  return d;
}

std::string programResources() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return std::string();
  std::string p(buf, size_t(n));
  p = p.substr(0, p.rfind('/'));      // the program's folder
  p = p.substr(0, p.rfind('/') + 1);  // its parent
  return p + "Resources/locale";
}

// The locale the environment asks for messages, as setlocale reads it.
std::string wantedLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return std::string();
}

}  // namespace

void Init(const std::string& localeDir) {
  dir() = localeDir.empty() ? programResources() : localeDir;
  if (!std::setlocale(LC_MESSAGES, "")) {
    // The locale asked for is not generated here: the messages are still
    // wanted in its language. A C locale with UTF-8 lets gettext take the
    // language from LANGUAGE, which is set from the locale's name when the
    // user has not set it.
    const std::string want = wantedLocale();
    if (!want.empty() && want != "C" && want != "POSIX" && std::setlocale(LC_MESSAGES, "C.UTF-8")) {
      const char* language = std::getenv("LANGUAGE");
      if (!language || !*language) {
        std::string lang = want.substr(0, want.find_first_of(".@"));
        const std::string base = lang.substr(0, lang.find('_'));
        if (base != lang) lang += ":" + base;
        setenv("LANGUAGE", lang.c_str(), 1);
      }
    }
  }
  bindtextdomain(kDomain, dir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

const std::string& LocaleDir() {
  return dir();
}

}  // namespace vtranslate

const char* tr(const char* english) {
  if (!english || !*english) return english ? english : "";
  return dgettext(vtranslate::kDomain, english);
}

std::wstring trw(const char* english) {
  return VUtility::UTF8ToWideString(tr(english));
}

namespace {
// The catalogues' check keeps every translation's directives those of the
// English, so the translated format takes the same arguments.
std::string formatted(const char* english, va_list args) {
  char buf[1024];
  const int n = std::vsnprintf(buf, sizeof buf, tr(english), args);
  return n < 0 ? std::string() : std::string(buf);
}
}  // namespace

std::string trf(const char* english, ...) {
  va_list args;
  va_start(args, english);
  std::string out = formatted(english, args);
  va_end(args);
  return out;
}

std::wstring trwf(const char* english, ...) {
  va_list args;
  va_start(args, english);
  const std::string out = formatted(english, args);
  va_end(args);
  return VUtility::UTF8ToWideString(out.c_str());
}
