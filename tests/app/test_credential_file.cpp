// The password file for desktops without a Secret Service, and the store that
// falls back to it only when the user chose it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/CredentialStoreFile.h"
#include "support/TempFolder.h"

namespace {

// A file that can't be opened gives an empty string, so a missing file and an empty one look the
// same here.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the permission bits without the file type, or 0 when stat fails. The tests use that 0 to
// mean that no file exists.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A desktop store whose service never answers.
class NoService : public CredentialStore {
 public:
  bool Save(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Lookup(const std::string&, const std::string&, std::string&) override { return false; }
  bool Remove(const std::string&, const std::string&) override { return false; }
  bool Answers() override { return false; }
};

// The order of the members matters: path_ is built from dir_, and store_ asks for path_ through
// its callback, so each must be declared after the one it uses.
class PasswordFile : public ::testing::Test {
 protected:
  TempFolder dir_;
  std::string path_ = dir_.Path("login-passwords");
  CredentialStoreFile store_{[this] { return path_; }};
};

}  // namespace

TEST_F(PasswordFile, KeepsPasswordsOwnerOnlyAndObfuscated) {
  // With a umask of 0 the system masks no permission bits, so the 0600 checked below must come
  // from the store itself. The umask belongs to the whole process and is put back before the
  // checks.
  const mode_t old = ::umask(0);  // a careless session umask widens nothing
  ASSERT_TRUE(store_.Save("10.0.0.5:16548", "anna", "s3cret-pa\xc3\x9f"));
  ASSERT_TRUE(store_.Save("10.0.0.5:16548", "bert", "other"));
  ::umask(old);
  EXPECT_EQ(modeOf(path_), 0600u);
  EXPECT_EQ(modeOf(path_ + ".new"), 0u) << "the temporary file stayed";
  const std::string text = slurp(path_);
  // Neither the password nor the user name may be readable in the raw file.
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_EQ(text.find("anna"), std::string::npos);
  std::string pw;
  ASSERT_TRUE(store_.Lookup("10.0.0.5:16548", "anna", pw));
  EXPECT_EQ(pw, "s3cret-pa\xc3\x9f");
  ASSERT_TRUE(store_.Save("10.0.0.5:16548", "anna", "changed"));
  ASSERT_TRUE(store_.Lookup("10.0.0.5:16548", "anna", pw));
  EXPECT_EQ(pw, "changed");
  EXPECT_TRUE(store_.Remove("10.0.0.5:16548", "anna"));
  EXPECT_FALSE(store_.Lookup("10.0.0.5:16548", "anna", pw));
  EXPECT_TRUE(store_.Lookup("10.0.0.5:16548", "bert", pw));
  EXPECT_EQ(pw, "other");
  EXPECT_FALSE(store_.Lookup("other-host", "bert", pw));
}

// The blocks share one path and build on each other: the entry saved here is the one the first two
// blocks look up, and the third then replaces the file's whole content.
TEST_F(PasswordFile, BadFilesAreNeitherTrustedNorWrittenOver) {
  ASSERT_TRUE(store_.Save("h", "u", "pw"));
  std::string pw;
  {
    // A widened file is narrowed before it is read.
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    EXPECT_TRUE(store_.Lookup("h", "u", pw));
    EXPECT_EQ(modeOf(path_), 0600u);
  }
  {
    // A damaged line is skipped; the good ones still count.
    std::ofstream(path_, std::ios::app) << "zz not-hex\n" << CredentialStoreFile::Encode("h2") << "\n";
    EXPECT_TRUE(store_.Lookup("h", "u", pw));
    EXPECT_FALSE(store_.Lookup("h2", "u", pw));
  }
  {
    // Something else in its place: nothing read, nothing written over.
    std::ofstream(path_, std::ios::trunc) << "my notes\n";
    EXPECT_FALSE(store_.Lookup("h", "u", pw));
    EXPECT_FALSE(store_.Save("h", "u", "pw"));
    // The refused save must leave the text byte for byte, since the file may belong to the user.
    EXPECT_EQ(slurp(path_), "my notes\n");
  }
  {
    // A symbolic link is not followed.
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    const std::string target = dir_.Path("elsewhere");
    // The target starts empty, so anything written through the link would show up in the last
    // check.
    std::ofstream(target) << "";
    ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
    EXPECT_FALSE(store_.Save("h", "u", "pw"));
    EXPECT_EQ(slurp(target), "");
  }
}

TEST(PasswordFallback, TheFileOnlyWithoutAServiceAndByChoice) {
  struct Case {
    const char* what;
    bool desktopAnswers, chosen;
    bool kept, fileMade, answers;
  };
  // The second row shows the precedence: a service that answers keeps the password even when the
  // file was chosen, and no file is made. The file comes into use in the third row, where the
  // choice is set and no service answers.
  const Case cases[] = {
      {"a service answers", true, false, true, false, true},
      {"a service answers, file chosen", true, true, true, false, true},
      {"no service, file chosen", false, true, true, true, true},
      {"no service, no choice", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const std::string path = dir.Path("login-passwords");
    std::unique_ptr<CredentialStore> desktop;
    if (c.desktopAnswers)
      desktop = std::make_unique<CredentialStoreMemory>();
    else
      desktop = std::make_unique<NoService>();
    CredentialStoreFallback store(std::move(desktop), std::make_unique<CredentialStoreFile>([path] { return path; }),
                                  [&c] { return c.chosen; });
    EXPECT_EQ(store.Answers(), c.answers) << c.what;
    EXPECT_EQ(store.Save("h", "u", "pw"), c.kept) << c.what;
    std::string pw;
    EXPECT_EQ(store.Lookup("h", "u", pw), c.kept) << c.what;
    // Checked before Remove, while a file made by Save must still be there.
    EXPECT_EQ(modeOf(path) != 0, c.fileMade) << c.what;
    // Removing succeeds in every row, even the last, where nothing was kept and the desktop store
    // itself returns false.
    EXPECT_TRUE(store.Remove("h", "u")) << c.what;
    EXPECT_FALSE(store.Lookup("h", "u", pw)) << c.what;
  }
}
