// Ways out of the states where a session can get stuck: an unusable interface
// description, an answer nobody asked for, a start screen without its pictures,
// an overlong server version.
#include "e2e/E2EProgram.h"

#include <cstring>
#include <cwchar>

namespace {

using e2e::Session;
using e2e::WaitFor;

class Recovery : public Session {};

using e2e::DisplayCaughtUp;

}  // namespace

TEST_F(Recovery, UnusableDescriptionNoticeLeadsBackToLogin) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  struct Case {
    const char* what;
    obrin::EData kind;
    const char* data;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"empty block", obrin::eDataInterface, "", L"Interface data corrupted"},
      {"other kind", static_cast<obrin::EData>(2), "<x/>", L"Interface data uknown error"},
      {"no uinterface", obrin::eDataInterface, "<other/>", L"errore dati interfccia"},
  };
  for (const Case& c : cases) {
    // As the receive thread delivers a block after a reload's request.
    hx_interface_requested(true);
    OnInterfaceData(&hxshell::TheShell().net, c.kind, reinterpret_cast<const unsigned char*>(c.data),
                    std::strlen(c.data));
    HXMessageBox* box = WaitBox(c.text);
    ASSERT_NE(box, nullptr) << c.what;
    PressOk(box);
    HXLogIn* login = WaitLive(hxshell::TheShell().login, 10000);
    ASSERT_NE(login, nullptr) << c.what;
    EXPECT_TRUE(WaitFor([] { return !hx_session_busy(); })) << c.what;
    FillLogin("alice", "wonderland");
    ASSERT_NE(WaitMenu(), nullptr) << c.what;
  }
}

TEST_F(Recovery, TwoReloadsInARowBuildOneMenu) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  const size_t mark = sim_.LineCount();
  ASSERT_TRUE(sim_.Control("reload"));
  ASSERT_TRUE(sim_.Control("reload"));
  ASSERT_TRUE(WaitFor([] { return e2e::CountMenus() == 1 && hxshell::Live(hxshell::TheShell().menu); }, 10000));
  // Both answers are in: the server answered two requests, and a notice it
  // sends after them reached the screen. The client reads in order and
  // hands a new interface to the display thread before that notice, so a
  // second menu would be up by now.
  const long first = sim_.WaitForLine("get-data kind=1", 10000, mark);
  ASSERT_GE(first, 0);
  ASSERT_GE(sim_.WaitForLine("get-data kind=1", 10000, static_cast<size_t>(first) + 1), 0);
  ASSERT_TRUE(sim_.Control("info 0 marker"));
  ASSERT_NE(WaitBox(L"marker"), nullptr);
  EXPECT_EQ(e2e::CountMenus(), 1);
}

// The display thread reads the resource folder whenever it builds a window
// (pictures, fonts, the keyboard's layout): it is changed there, between two
// of its jobs, never from the test's thread while a window is being built.
namespace {
bool SetResourceFolder(const std::string& dir) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  GLWindow::gWinMng.Post([dir, done] {
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", dir.c_str());
    *done = true;
  });
  return WaitFor([&] { return done->load(); });
}
}  // namespace

TEST_F(Recovery, WelcomeWithoutPicturesGoesOnAsStart) {
  HXSettings st;  // the welcome window is shown
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  const std::string saved = vglobe::gdata;
  ASSERT_TRUE(SetResourceFolder(work_));  // no pictures here
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  // The login window's keyboard may still be loading its pictures.
  ASSERT_TRUE(DisplayCaughtUp());
  ASSERT_TRUE(SetResourceFolder(saved));
  EXPECT_NE(login, nullptr);
}

TEST_F(Recovery, ServerVersionAppendedOnceAndBounded) {
  const std::wstring longVersion(1000, L'x');
  OnVersion(&hxshell::TheShell().net, longVersion.c_str());
  const size_t len = size_t(HXDEF::kVersionLength - 1);
  ASSERT_TRUE(WaitFor([&] { return VersionText().size() == len; }));
  EXPECT_EQ(VersionText().substr(0, 9), L"v" OXA_VERSION L" - ");
  OnVersion(&hxshell::TheShell().net, L"second");
  ASSERT_TRUE(WaitFor([] { return GLWindow::gWinMng.PostedCount() == 0; }));
  EXPECT_EQ(VersionText().size(), len);
}
