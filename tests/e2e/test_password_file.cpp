// Without a Secret Service, and only when the user chose it, a saved
// password goes to a file of the user's own, and the favourite logs in by
// itself at the next start.
#include "e2e/E2EProgram.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "app/CommandLine.h"
#include "model/XMLString.h"
#include "platform/CredentialStoreFile.h"

namespace {

using e2e::Program;
using e2e::WaitFor;

// A desktop store whose service never answers.
class NoService : public CredentialStore {
 public:
  bool Save(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Lookup(const std::string&, const std::string&, std::string&) override { return false; }
  bool Remove(const std::string&, const std::string&) override { return false; }
  bool Answers() override { return false; }
};

class PasswordFileLogin : public Program {
 protected:
  void TearDown() override {
    Program::TearDown();
    hx_set_command_line(HXCommandLine());
  }
  // A fresh store, as a new run of the program makes: nothing in memory.
  static void NewRunStore() { hxshell::SetCredentials(hxkeyring::CreateStore(std::make_unique<NoService>())); }
  std::string Slurp(const std::string& name) {
    std::ifstream in(work_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace

TEST_F(PasswordFileLogin, AFavouriteSavedWithItsPasswordLogsInByItselfAtTheNextStart) {
  HXCommandLine options;
  options.keepPasswordsInFile = true;
  hx_set_command_line(options);
  StartSim();
  HXSettings st;
  st.show_welcome = false;
  st.show_login = false;
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  NewRunStore();
  HXLoginEntry e;
  e.name = L"home";
  const std::string a = Address();
  e.local = std::wstring(a.begin(), a.end());
  e.user = L"alice";
  e.psw = L"wonderland";
  e.favorite = e.save_settings = e.save_psw = true;
  ASSERT_TRUE(hx_write_logins(work_ + kLoginFileName, {e}, hxshell::Credentials()));

  // Every file that holds the password is the user's alone, and login.xml,
  // decoded, never holds it.
  XMLString login;
  ASSERT_TRUE(login.LoadCrypt(work_ + kLoginFileName));
  EXPECT_EQ(login.GetXMLString().find("wonderland"), std::string::npos);
  std::string kept;
  ASSERT_TRUE(CredentialStoreFile([this] { return work_ + hxkeyring::kPasswordFileName; }).Lookup(a, "alice", kept));
  EXPECT_EQ(kept, "wonderland");
  DIR* d = ::opendir(work_.c_str());
  ASSERT_NE(d, nullptr);
  int holding = 0;
  while (dirent* de = ::readdir(d)) {
    const std::string name = de->d_name;
    if (name == "." || name == "..") continue;
    const bool holds = name == hxkeyring::kPasswordFileName || Slurp(name).find("wonderland") != std::string::npos;
    if (!holds) continue;
    ++holding;
    struct stat s {};
    ASSERT_EQ(::stat((work_ + name).c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u) << name;
  }
  ::closedir(d);
  EXPECT_EQ(holding, 1) << "the password is kept in more than one file";

  // The next start: a new store, and no input at all.
  NewRunStore();
  hx_open(&raster);
  bool sawLogin = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (hxshell::Live(hxshell::TheShell().login)) sawLogin = true;
        return hxshell::Live(hxshell::TheShell().menu) != nullptr;
      },
      15000));
  EXPECT_FALSE(sawLogin);
  EXPECT_GE(sim_.WaitForLine("user=alice ready"), 0);
}

TEST_F(PasswordFileLogin, WithoutTheChoiceNothingIsKeptAndTheLoginWindowSaysSo) {
  HXSettings st;
  st.show_welcome = false;
  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, st));
  NewRunStore();
  EXPECT_FALSE(hxshell::Credentials()->Save("h", "alice", "wonderland"));
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(WaitFor([&] { return login->PasswordNoteShown(); })) << "no word that the password is not kept";
  struct stat s {};
  EXPECT_NE(::stat((work_ + hxkeyring::kPasswordFileName).c_str(), &s), 0) << "a password file without the choice";
}
