// The shell in the user's language during a session: the settings window in
// German when the locale asks for it (a locale not generated on the machine),
// word for word English in the C locale; the server's own texts untouched.
#include <clocale>
#include <cstdlib>

#include "base/VTranslate.h"
#include "e2e/E2EProgram.h"

namespace {

using e2e::Session;

class Translations : public Session {
 protected:
  void TearDown() override {
    Session::TearDown();
    Use("C", "");
  }
  // The program's start with these variables: the messages' locale from the
  // environment, the catalogues from the resource folder.
  static void Use(const char* lang, const char* language) {
    setenv("LANG", lang, 1);
    setenv("LANGUAGE", language, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    std::setlocale(LC_MESSAGES, "C");
    vtranslate::Init(std::string(OXA_RESOURCES_DIR) + "/locale");
  }
  struct Shown {
    std::wstring title, save, logout;
  };
  Shown SettingsTexts() {
    HXWSettings* s = OpenSettingsWindow();
    EXPECT_NE(s, nullptr);
    if (!s) return {};
    Shown out = e2e::Locked([&] {
      return Shown{s->GetTitle(), s->GetButton(HXWSettings::kSave)->GetCaption(),
                   s->GetButton(HXWSettings::kLogout)->GetCaption()};
    });
    const FrameImage f = e2e::Display::Get().NextFrame();
    std::string error;
    SavePng(f, std::string(OXA_BUILD_DIR) + "/golden-out/settings_" + std::getenv("LANG") + ".png", &error);
    ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kCancel); }));
    EXPECT_TRUE(WaitGone(s));
    return out;
  }
};

}  // namespace

TEST_F(Translations, TheSettingsWindowSpeaksTheLocalesLanguage) {
  Use("de_DE.UTF-8", "");
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  const Shown de = SettingsTexts();
  EXPECT_EQ(de.title, L"EINSTELLUNGEN");
  EXPECT_EQ(de.save, L"speichern");
  EXPECT_EQ(de.logout, L"Abmelden");
}

TEST_F(Translations, TheCLocaleKeepsTheEnglishTexts) {
  Use("C", "de");  // LANGUAGE does not count in the C locale
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  const Shown en = SettingsTexts();
  EXPECT_EQ(en.title, L"SETTINGS");
  EXPECT_EQ(en.save, L"save");
  EXPECT_EQ(en.logout, L"Logout");
}
