// The shell in the user's language during a session: the settings window in
// German when the locale asks for it (a locale not generated on the machine),
// word for word English in the C locale; the server's own texts untouched.
#include <cstdlib>

#include "e2e/E2EProgram.h"
#include "support/UseLocale.h"

namespace {

using e2e::Session;

class Translations : public Session {
 protected:
  void TearDown() override {
    Session::TearDown();
    testlocale::Use("C");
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

// German where the locale asks for it (LANGUAGE unset: taken from LANG even
// though de_DE.UTF-8 is not generated here); the C locale ignores LANGUAGE.
TEST_F(Translations, TheSettingsWindowSpeaksTheLocalesLanguage) {
  struct Case {
    const char* lang;
    const char* language;
    Shown shown;
  } cases[] = {
      {"de_DE.UTF-8", "", {L"EINSTELLUNGEN", L"speichern", L"Abmelden"}},
      {"C", "de", {L"SETTINGS", L"save", L"Logout"}},
  };
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    testlocale::Use(c.lang, c.language);
    const Shown s = SettingsTexts();
    EXPECT_EQ(s.title, c.shown.title);
    EXPECT_EQ(s.save, c.shown.save);
    EXPECT_EQ(s.logout, c.shown.logout);
  }
}

// A refused connection's notice in the locale's language: the shell's words
// and the link's reason; the C locale keeps them word for word.
TEST_F(Translations, ARefusedConnectionsNoticeSpeaksTheLocalesLanguage) {
  StartSim();
  const std::string refusing = Address();
  sim_.Stop();  // its port now refuses
  hx_open(&raster);
  ASSERT_NE(WaitLive(hxshell::TheShell().login), nullptr);
  struct Case {
    const char* lang;
    const wchar_t* title;
    const wchar_t* text;
  } cases[] = {
      {"de_DE.UTF-8", L"Verbindung", L"Verbindung fehlgeschlagen\nDie Verbindung wurde abgelehnt."},
      {"C", L"Connection", L"Connection failed\nThe connection was refused."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    testlocale::Use(c.lang);
    hxshell::OnDisplay([refusing] { connect(refusing.c_str(), "alice", "wonderland"); });
    const std::wstring first = std::wstring(c.text).substr(0, std::wstring(c.text).find(L'\n'));
    HXMessageBox* box = WaitBoxStarting(first, 12000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(e2e::Locked([&] { return box->GetMsgText(); }), c.text);
    EXPECT_EQ(e2e::Locked([&] { return box->GetTitle(); }), c.title);
    PressOk(box);
    ASSERT_TRUE(WaitGone(box));
    ASSERT_TRUE(e2e::WaitFor([] { return !hx_session_busy(); }));
  }
}
