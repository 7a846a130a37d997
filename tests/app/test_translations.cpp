// The shell's own texts in the user's language: --help of the real program
// chosen from the locale's environment (a locale not generated on the machine
// included), word for word English in the C locale and without a catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/CommandLine.h"

namespace {

const std::string kProgram = std::string(OXA_BUILD_DIR) + "/bin/oxa-remote";

// What the program prints on standard output (or, with `args` "2>&1 >/dev/null ...",
// standard error) under the locale's environment `env`.
std::string run(const std::string& env, const std::string& args) {
  const std::string cmd = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + env + " " + kProgram + " " + args;
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST(Translations, HelpFollowsTheLocale) {
  const std::string english = hx_usage_text("oxa-remote");
  ASSERT_EQ(english.rfind("Usage: oxa-remote [OPTION]...\n", 0), 0u);
  // Help and version close the list, after the wall panel's options.
  EXPECT_LT(english.find("  --backlight DIR "), english.find("  --help "));
  EXPECT_LT(english.find("  --help "), english.find("  --version "));
  struct Case {
    const char* env;
    const char* starts;  // null: the English text, word for word
    const char* has;
    const char* wallPanel;  // one of the wall panel's option lines
  } cases[] = {
      {"LANG=de_DE.UTF-8", "Aufruf: oxa-remote [OPTION]...\n", "  --demo                    die Demo sofort starten",
       "  --screen-off-after SECONDS   den Bildschirm nach SECONDS ausschalten"},
      {"LC_ALL=fr_FR.UTF-8", "Utilisation : oxa-remote",
       "plein \xc3\xa9"
       "cran",
       "  --kiosk                   un panneau mural"},
      {"LANG=C.UTF-8 LANGUAGE=pl", "U\xc5\xbcycie: oxa-remote", "pe\xc5\x82nym ekranie",
       "  --dim-after SECONDS       przyciemnij ekran"},
      {"LANG=en_US.UTF-8 LC_MESSAGES=it_IT.UTF-8", "Uso: oxa-remote [OPZIONE]", "schermo intero",
       "  --set-kiosk-pin           chiedi il PIN del chiosco"},
      {"LANG=es_ES.UTF-8", "Uso: oxa-remote [OPCI\xc3\x93N]", "pantalla completa",
       "  --backlight DIR           la carpeta de las retroiluminaciones"},
      {"LANG=C LANGUAGE=de", nullptr, nullptr, nullptr},  // the C locale ignores LANGUAGE
      {"LANG=C", nullptr, nullptr, nullptr},
      {"", nullptr, nullptr, nullptr},
      {"LANG=sv_SE.UTF-8", nullptr, nullptr, nullptr},  // no catalogue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    const std::string out = run(c.env, "--help 2>/dev/null");
    if (!c.starts) {
      EXPECT_EQ(out, english);
      continue;
    }
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
    EXPECT_NE(out.find(c.has), std::string::npos) << out;
    EXPECT_NE(out.find(c.wallPanel), std::string::npos) << out;
    EXPECT_NE(out.find("  --version "), std::string::npos) << "the options themselves are not translated";
  }
}

// A mistake on the command line is told in the user's language too, its
// option and value as typed; the status stays 2.
TEST(Translations, CommandLineMistakesFollowTheLocale) {
  struct Case {
    const char* env;
    const char* args;
    const char* line;  // the whole line on standard error, then the status
  } cases[] = {
      {"LANG=C", "--frobnicate", "oxa-remote: unrecognized option '--frobnicate' (see --help)\nstatus 2\n"},
      {"LANG=C", "--size wide", "oxa-remote: invalid size 'wide' (WIDTHxHEIGHT in pixels) (see --help)\nstatus 2\n"},
      {"LANG=de_DE.UTF-8", "--frobnicate",
       "oxa-remote: unbekannte Option \xe2\x80\x9e--frobnicate\xe2\x80\x9c (siehe --help)\nstatus 2\n"},
      {"LANG=fr_FR.UTF-8", "--scale",
       "oxa-remote: l'option \xc2\xab --scale \xc2\xbb demande une valeur (voir --help)\nstatus 2\n"},
      {"LANG=pl_PL.UTF-8", "stray",
       "oxa-remote: nieoczekiwany argument \xe2\x80\x9estray\xe2\x80\x9d (zobacz --help)\nstatus 2\n"},
      {"LANG=it_IT.UTF-8", "--size 0x9",
       "oxa-remote: dimensione non valida '0x9' (LARGHEZZAxALTEZZA in pixel) (vedi --help)\nstatus 2\n"},
      {"LANG=es_ES.UTF-8", "--dim-after soon",
       "oxa-remote: tiempo no v\xc3\xa1lido 'soon' para '--dim-after' (segundos, 0: nunca) (ver --help)\nstatus 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.args);
    EXPECT_EQ(run(c.env, std::string(c.args) + " 2>&1 >/dev/null; echo status $?"), c.line);
  }
}

// Setting the kiosk PIN on the terminal, and kiosk mode refused for want of
// one, speak the user's language too; the C locale keeps the English.
TEST(Translations, TheKioskPinOnTheTerminalFollowsTheLocale) {
  char folder[] = "/tmp/oxa-pin-words-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const std::string typed = dir + "/typed";
  if (FILE* f = std::fopen(typed.c_str(), "w")) {
    std::fputs("12\n12\n", f);
    std::fclose(f);
  }
  struct Case {
    const char* env;
    const char* args;
    const char* line;  // the whole of standard error, then the status
  } cases[] = {
      {"LANG=C", "--set-kiosk-pin", "oxa-remote: a kiosk PIN is 4 to 12 digits; nothing changed\nstatus 1\n"},
      {"LANG=de_DE.UTF-8", "--set-kiosk-pin",
       "oxa-remote: eine Kiosk-PIN hat 4 bis 12 Ziffern; nichts ge\xc3\xa4ndert\nstatus 1\n"},
      {"LANG=pl_PL.UTF-8", "--set-kiosk-pin",
       "oxa-remote: PIN kiosku ma od 4 do 12 cyfr; nic nie zmieniono\nstatus 1\n"},
      {"LANG=C", "--kiosk",
       "oxa-remote: kiosk mode needs a PIN, so that passers-by cannot quit it or change its settings; set one with "
       "'oxa-remote --set-kiosk-pin' (it asks on the terminal)\nstatus 1\n"},
      {"LANG=de_DE.UTF-8", "--kiosk",
       "oxa-remote: der Kiosk-Modus braucht eine PIN, damit Vorbeigehende ihn weder beenden noch seine Einstellungen "
       "\xc3\xa4ndern k\xc3\xb6nnen; setzen Sie eine mit \xe2\x80\x9eoxa-remote --set-kiosk-pin\xe2\x80\x9c (es fragt "
       "im "
       "Terminal)\nstatus 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.args);
    EXPECT_EQ(run(c.env,
                  std::string(c.args) + " --config-dir '" + dir + "' 2>&1 >/dev/null <'" + typed + "'; echo status $?"),
              c.line);
  }
  std::remove(typed.c_str());
  std::remove((dir + "/obr_system.log").c_str());
  rmdir(folder);
}

}  // namespace
