/*
 * Turns argv into an HXCommandLine and builds the texts for --help and --version. Parsing works on
 * a local copy and stores nothing globally: the caller gets the result through `out` and passes it
 * to hx_set_command_line(), after which hx_command_line() serves it to the rest of the program.
 * The small parsers at the top write their outputs only when the whole text is valid.
 */
#include "app/CommandLine.h"

#include "base/VTranslate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Has no lock, and hx_command_line() hands out a reference to it, so it should be set before other
// threads read it.
HXCommandLine gOptions;

// The largest side a window may ask for, in screen pixels.
constexpr int kMaxSide = 16384;

// Accepts a factor or a percentage: "1.5" and "150%" both give 1.5, while "150" without the sign
// is out of range and refused.
bool parseScale(const std::string& text, float* out) {
  std::string t = text;
  bool percent = false;
  if (!t.empty() && t.back() == '%') {
    percent = true;
    t.pop_back();
  }
  if (t.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on overflow but never clears it, so an older error would otherwise reject a
  // good number.
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  // The end check refuses trailing text such as "2x". The isfinite check is needed for "nan",
  // which strtod accepts and which would slip through the range test below, as both its
  // comparisons are false.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  if (percent) v /= 100.0;
  // Tested after the division, so percentages run from 50% to 400%.
  if (v < 0.5 || v > 4.0) return false;
  *out = static_cast<float>(v);
  return true;
}

// Splits at the first x: "640x960" gives 640 and 960. "x960" and "640x" lack a side, and
// "640x960x2" fails because its second half holds a non-digit.
bool parseSize(const std::string& text, int* w, int* h) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  const std::string a = text.substr(0, x), b = text.substr(x + 1);
  for (const std::string* s : {&a, &b})
    if (s->find_first_not_of("0123456789") != std::string::npos || s->size() > 6) return false;
  // At most six digits are left here, so atoi cannot overflow; signs and spaces were refused too.
  const int ww = std::atoi(a.c_str()), hh = std::atoi(b.c_str());
  if (ww < 1 || hh < 1 || ww > kMaxSide || hh > kMaxSide) return false;
  *w = ww;
  *h = hh;
  return true;
}

// Whole seconds, at most a day.
bool parseSeconds(const std::string& text, int* out) {
  // Five digits are enough for 86400 and keep atoi in range; "99999" still gets past this line and
  // is caught below. A minus sign is refused, so -1 keeps its meaning of "not given".
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int v = std::atoi(text.c_str());
  if (v > 86400) return false;
  *out = v;
  return true;
}

}  // namespace

// Goes through the arguments once, left to right; a repeated option takes its last value. `*out`
// is written only after the last argument has passed, so a usage error leaves it untouched.
// `error` may be null.
HXCommandLineResult hx_parse_command_line(int argc, const char* const* argv, HXCommandLine* out, std::string* error) {
  HXCommandLine o;
  auto fail = [&](const std::string& why) {
    if (error) *error = trf("%s (see --help)", why.c_str());
    return HXCommandLineResult::kExitUsage;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (arg == "--") {
      // As no operands are taken, "--" is accepted only as the last argument.
      if (i + 1 < argc) return fail(trf("unexpected argument '%s'", argv[i + 1] ? argv[i + 1] : ""));
      break;
    }
    // Single-dash forms such as "-h" end up here as well.
    if (arg.compare(0, 2, "--") != 0) return fail(trf("unexpected argument '%s'", arg.c_str()));
    std::string name = arg.substr(2), value;
    bool hasValue = false;
    // Only the first '=' splits, so a value may itself contain one, as in --config-dir=/tmp/a=b.
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
      hasValue = true;
    }
    // An option that takes a value must be listed here as well as in the chain below, or its value
    // is refused before its branch is reached.
    const bool wantsValue = name == "scale" || name == "size" || name == "config-dir" || name == "dim-after" ||
                            name == "screensaver-after" || name == "screen-off-after" || name == "backlight";
    if (wantsValue && !hasValue) {
      if (i + 1 >= argc) return fail(trf("option '--%s' needs a value", name.c_str()));
      // The next argument is taken whatever it looks like: "--scale --demo" reads "--demo" as the
      // scale and reports it as invalid.
      value = argv[++i] ? argv[i] : "";
      hasValue = true;
    } else if (!wantsValue && hasValue) {
      return fail(trf("option '--%s' takes no value", name.c_str()));
    }
    if (name == "help") {
      o.help = true;
    } else if (name == "version") {
      o.version = true;
    } else if (name == "demo") {
      o.demo = true;
    } else if (name == "fullscreen") {
      o.fullscreen = true;
    } else if (name == "dim-after" || name == "screensaver-after" || name == "screen-off-after") {
      int* to = name == "dim-after"           ? &o.dimAfter
                : name == "screensaver-after" ? &o.screensaverAfter
                                              : &o.screenOffAfter;
      if (!parseSeconds(value, to))
        return fail(trf("invalid time '%s' for '--%s' (seconds, 0: never)", value.c_str(), name.c_str()));
    } else if (name == "backlight") {
      if (value.empty()) return fail(tr("option '--backlight' needs a folder"));
      o.backlight = value;
    } else if (name == "kiosk") {
      o.kiosk = true;
    } else if (name == "set-kiosk-pin") {
      o.setKioskPin = true;
    } else if (name == "keep-passwords-in-file") {
      o.keepPasswordsInFile = true;
    } else if (name == "scale") {
      if (!parseScale(value, &o.scale))
        return fail(trf("invalid scale '%s' (a factor 0.5..4 or a percentage)", value.c_str()));
    } else if (name == "size") {
      if (!parseSize(value, &o.width, &o.height))
        return fail(trf("invalid size '%s' (WIDTHxHEIGHT in pixels)", value.c_str()));
    } else if (name == "config-dir") {
      if (value.empty()) return fail(tr("option '--config-dir' needs a folder"));
      o.configDir = value;
    } else {
      return fail(trf("unrecognized option '--%s'", name.c_str()));
    }
  }
  *out = o;
  // Decided after the loop, so a bad option after --help still ends in a usage error.
  return o.help || o.version ? HXCommandLineResult::kExitOk : HXCommandLineResult::kRun;
}

std::string hx_usage_text(const char* program) {
  const std::string p = program ? program : "oxa-remote";
  std::string head = tr("Usage: %s [OPTION]...\n");
  // Replaced by hand, not with printf: a translation without the placeholder is simply printed as
  // it stands.
  const size_t at = head.find("%s");
  if (at != std::string::npos) head.replace(at, 2, p);
  // Three messages, so that a new option changes one of them: the options of
  // every start, the wall panel's, then help and version.
  return head + tr("Remote control for an Oxa home-automation server.\n") + "\n" +
         tr("  --demo                    start the demo at once (no server needed)\n"
            "  --fullscreen              start in full screen (F11 toggles it)\n"
            "  --scale S                 stage scale: a factor (2, 1.5) or a percentage (150%)\n"
            "  --size WxH                window size in screen pixels, e.g. 640x960\n"
            "  --config-dir DIR          keep settings, saved logins and the log in DIR\n"
            "  --keep-passwords-in-file  without a keyring, keep saved passwords in a file\n"
            "                            that only you can read\n") +
         tr("  --kiosk                   a wall panel: full screen, locked by the kiosk PIN\n"
            "  --set-kiosk-pin           ask for the kiosk PIN on the terminal, store it\n"
            "                            (as a salted hash) and exit\n"
            "  --dim-after SECONDS       dim the screen after SECONDS untouched (0: never)\n"
            "  --screensaver-after SECONDS  show a clock instead after SECONDS (0: never)\n"
            "  --screen-off-after SECONDS   turn the screen off after SECONDS (0: never)\n"
            "  --backlight DIR           the backlights' folder (default /sys/class/backlight)\n") +
         tr("  --help                    show this help and exit\n"
            "  --version                 show the version and exit\n");
}

std::string hx_version_text(const char* program) {
  return std::string(program ? program : "oxa-remote") + " " + OXA_VERSION + "\n";
}

const HXCommandLine& hx_command_line() {
  return gOptions;
}

void hx_set_command_line(const HXCommandLine& options) {
  gOptions = options;
}
