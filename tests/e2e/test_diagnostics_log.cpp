// The program's log as a user's failures fill it: the shell against oxa-sim,
// the log in the state folder the program picks for itself, read back after a
// refused connection, a wrong password and a settings file that cannot be saved.
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "app/CommandLine.h"
#include "app/HXNotices.h"
#include "base/VLog.h"
#include "model/XMLStringCodec.h"
#include "e2e/E2EProgram.h"

namespace {

using e2e::WaitFor;

class DiagnosticsLog : public e2e::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    if (HasFatalFailure()) return;
    // A build tree of the program's own: the state folder is beside the program.
    const std::string root = work_ + "tree";
    ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/bin").c_str(), 0700), 0);
    std::ofstream(root + "/CMakeCache.txt") << "# marks a build tree\n";
    savedFile_ = vlog::File();
    // What the program does at start.
    vlog::SetFile(vglobe::LogFileFor(root + "/bin/"));
    log_ = root + "/bin/obr_system.log";
    ASSERT_EQ(vlog::File(), log_);
  }
  void TearDown() override {
    // Back to the previous file before the folder goes: a late line must not
    // make it again.
    vlog::Flush();
    vlog::SetFile(savedFile_);
    vlog::Flush();
    Session::TearDown();
  }
  std::string Log() {
    vlog::Flush();
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Waits until the log holds `text` (the link and the shell log from their own threads).
  bool LogHas(const std::string& text) {
    return testwait::Eventually([&] { return Log().find(text) != std::string::npos; }, std::chrono::seconds(10),
                                std::chrono::milliseconds(20));
  }

  std::string log_, savedFile_;
};

}  // namespace

TEST_F(DiagnosticsLog, ARefusedConnectionIsLoggedAsRefused) {
  StartSim();
  sim_.Stop();  // its port now refuses
  hx_open(&raster);
  FillLogin("alice", "wonderland");
  HXMessageBox* failed = WaitBoxStarting(L"Connection failed\n");
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(LogHas("Connection refused")) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find(" ERROR net: Connecting to 127.0.0.1"), std::string::npos) << log;
  EXPECT_NE(log.find(" WARNING shell: Connection to " + Address() + " failed"), std::string::npos) << log;
  PressOk(failed);
  EXPECT_TRUE(WaitGone(failed));
}

TEST_F(DiagnosticsLog, AWrongPasswordIsLoggedAsAuthenticationAndThePasswordNever) {
  const std::string password = "Wr0ng-Secret-42";
  StartSim();
  hx_open(&raster);
  FillLogin("alice", password);
  ASSERT_NE(WaitBox(L"Authentication failed!"), nullptr);
  EXPECT_TRUE(LogHas("authentication")) << Log();
  EXPECT_EQ(Log().find(password), std::string::npos) << Log();
}

TEST_F(DiagnosticsLog, ASettingsFileThatCannotBeSavedIsLogged) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  // A folder in the settings file's place: the save cannot replace it.
  const std::string settings = work_ + kSettingsFileName;
  ASSERT_EQ(std::remove(settings.c_str()), 0);
  ASSERT_EQ(::mkdir(settings.c_str(), 0700), 0);
  HXWSettings* s = OpenSettingsWindow();
  ASSERT_NE(s, nullptr);
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kSave); }));
  EXPECT_TRUE(LogHas(" ERROR shell: Could not save " + settings + ": ")) << Log();
  EXPECT_EQ(Log().find("wonderland"), std::string::npos) << Log();
}

TEST_F(DiagnosticsLog, ALoginAndLogoutThatWorkLeaveNoWarningOrError) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  LogoutFromSettings();
  EXPECT_NE(WaitLive(hxshell::TheShell().login), nullptr);
  EXPECT_GE(sim_.WaitForLine("(peer closed)"), 0);  // the session ended at the server too
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(Log(), "");
}

// The demo runs without a server: none of its values is asked of the link,
// and a normal run writes no error.
TEST_F(DiagnosticsLog, ADemoRunWritesNoError) {
  HXCommandLine options;
  options.demo = true;
  hx_set_command_line(options);
  hx_open(&raster);
  HXMenu* menu = WaitMenu();
  hx_set_command_line(HXCommandLine());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  LogoutFromSettings();
  EXPECT_NE(WaitLive(hxshell::TheShell().login), nullptr);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(Log().find(" ERROR "), std::string::npos) << Log();
}

// A settings file that cannot be read is kept beside itself under another
// name, the user is told once which file it was, the defaults apply, and
// nothing later overwrites what it held.
TEST_F(DiagnosticsLog, AnUnreadableSettingsFileIsKeptAsideAndReported) {
  const std::string garbage = "\x01\x02 not settings at all \xff\xfe";
  { std::ofstream(work_ + kSettingsFileName, std::ios::binary) << garbage; }
  hx_open(&raster);
  HXMessageBox* box = WaitBoxStarting(L"settings.xml could not be read: it is not in the program's encoded form.");
  ASSERT_NE(box, nullptr);
  const std::wstring text = e2e::Locked([&] { return box->GetMsgText(); });
  EXPECT_NE(text.find(L"It was kept as settings.xml.unreadable-"), std::wstring::npos)
      << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"The defaults apply."), std::wstring::npos);
  EXPECT_TRUE(LogHas(" WARNING shell: " + work_ + kSettingsFileName + " could not be read")) << Log();

  // The file it was kept as holds the garbage, byte for byte.
  DIR* d = ::opendir(work_.c_str());
  ASSERT_NE(d, nullptr);
  std::string aside;
  while (dirent* e = ::readdir(d))
    if (std::string(e->d_name).rfind("settings.xml.unreadable-", 0) == 0) aside = e->d_name;
  ::closedir(d);
  ASSERT_FALSE(aside.empty());
  std::ifstream in(work_ + aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), garbage);

  // The defaults: the welcome window is shown. Once only: a second start
  // finds no unreadable file.
  PressOk(box);
  ASSERT_TRUE(WaitGone(box));
  EXPECT_NE(WaitLive(hxshell::TheShell().welcome), nullptr);
  EXPECT_TRUE(e2e::DisplayCaughtUp());
  shelltest::ShellTestReset();
  hx_open(&raster);
  EXPECT_NE(WaitLive(hxshell::TheShell().welcome), nullptr);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(FindBoxStarting(L"settings.xml"), nullptr) << "told twice";
}
