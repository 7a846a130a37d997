/*
 * Checks the settings file and the saved logins by writing them into a temporary folder and
 * reading them back. The helpers decoded and writeEncoded go through XMLString directly, so a test
 * can compare the stored text or plant text of its own choice. Tests about passwords hand the
 * login calls a store in memory, while the others pass null and work with the file alone. Several
 * tests fill the output with other values before a read that must fail, to prove that the read
 * resets it.
 */
#include "app/LoginFile.h"
#include "model/SettingsFile.h"
#include "model/XMLString.h"
#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "support/TempFolder.h"

namespace {

// ASSERT_TRUE works only in functions that return void, so a failed load is reported here and the
// test goes on with whatever text x holds.
std::string decoded(const TempFolder& dir, const std::string& name) {
  XMLString x;
  EXPECT_TRUE(x.LoadCrypt(dir.Path(name)));
  return x.GetXMLString();
}

// A failed ASSERT_TRUE leaves this helper but not the test that called it.
void writeEncoded(const TempFolder& dir, const std::string& name, const std::string& text) {
  XMLString x;
  x.Assign(text);
  ASSERT_TRUE(x.SaveCrypt(dir.Path(name)));
}

HXLoginEntry entry(const wchar_t* name, const wchar_t* local, const wchar_t* user, const wchar_t* psw, bool save_psw) {
  HXLoginEntry e;
  e.name = name;
  e.local = local;
  e.user = user;
  e.psw = psw;
  e.save_settings = true;
  e.save_psw = save_psw;
  return e;
}

}  // namespace

TEST(SettingsFile, ValuesAndDefaults) {
  struct Case {
    const char* text;
    bool show_login, win_fx, show_welcome, fahrenheit;
  };
  // The refused words are picked so that accepting one would show: each asks for the opposite of
  // its default. "FALSE" would turn show_welcome off, and "True" would turn win_fx on, but both
  // keep their defaults.
  const Case cases[] = {
      {"", true, false, true, false},
      {"<settings><show_login>false</show_login><win_fx>true</win_fx>"
       "<show_welcome>false</show_welcome><fahrenheit>true</fahrenheit></settings>",
       false, true, false, true},
      // only the exact lower-case words count
      {"<settings><show_welcome>FALSE</show_welcome><win_fx>True</win_fx>"
       "<show_login> false</show_login><fahrenheit>yes</fahrenheit></settings>",
       true, false, true, false},
      // values outside "settings" are not read
      {"<show_login>false</show_login><settings></settings>", true, false, true, false},
      // order inside "settings" is free
      {"<settings><fahrenheit>true</fahrenheit><show_login>false</show_login></settings>", false, false, true, true},
  };
  for (const Case& c : cases) {
    HXSettings s = hx_parse_settings(c.text);
    EXPECT_EQ(s.show_login, c.show_login) << c.text;
    EXPECT_EQ(s.win_fx, c.win_fx) << c.text;
    EXPECT_EQ(s.show_welcome, c.show_welcome) << c.text;
    EXPECT_EQ(s.fahrenheit, c.fahrenheit) << c.text;
  }
}

TEST(SettingsFile, WritesTheExactFormAndReadsItBack) {
  TempFolder dir;
  HXSettings s;
  s.show_login = false;
  s.fahrenheit = true;
  ASSERT_TRUE(hx_write_settings(dir.Path(kSettingsFileName), s));
  // The whole text is compared, so the order of the tags and the CRLF line ends are part of the
  // format. Settings without a window place write no win_ tags.
  EXPECT_EQ(decoded(dir, kSettingsFileName),
            "<settings>\r\n<show_login>false</show_login>\r\n<win_fx>false</win_fx>\r\n"
            "<show_welcome>true</show_welcome>\r\n<fahrenheit>true</fahrenheit>\r\n"
            "<scale>0</scale>\r\n<fullscreen>false</fullscreen>\r\n<reconnect>true</reconnect>\r\n"
            "<keep_passwords_in_file>false</keep_passwords_in_file>\r\n"
            "</settings>\r\n");
  HXSettings back;
  ASSERT_TRUE(hx_read_settings(dir.Path(kSettingsFileName), back));
  EXPECT_FALSE(back.show_login);
  EXPECT_TRUE(back.fahrenheit);
}

TEST(SettingsFile, WindowAndConnectionValues) {
  struct Case {
    const char* text;
    int scale;
    bool fullscreen, has_geometry;
    int x, y, w, h;
    bool reconnect, keep_in_file;
  };
  // A negative position is valid, as on a monitor left of the main one, so -20 is read as it
  // stands. A scale of 9000 falls back to 0, and a width of 0 discards the whole place, including
  // its good height of 480.
  const Case cases[] = {
      {"<settings></settings>", 0, false, false, 0, 0, 0, 0, true, false},
      {"<settings><scale>150</scale><fullscreen>true</fullscreen><win_x>-20</win_x><win_y>40</win_y>"
       "<win_width>480</win_width><win_height>800</win_height><reconnect>false</reconnect>"
       "<keep_passwords_in_file>true</keep_passwords_in_file></settings>",
       150, true, true, -20, 40, 480, 800, false, true},
      // a number that is not one, or out of range, keeps the default
      {"<settings><scale>2x</scale></settings>", 0, false, false, 0, 0, 0, 0, true, false},
      {"<settings><scale>9000</scale></settings>", 0, false, false, 0, 0, 0, 0, true, false},
      // a place without its size is no place
      {"<settings><win_x>10</win_x><win_y>10</win_y><win_width>0</win_width><win_height>480</win_height></settings>", 0,
       false, false, 0, 0, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    const HXSettings s = hx_parse_settings(c.text);
    EXPECT_EQ(s.scale_percent, c.scale) << c.text;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(s.has_geometry, c.has_geometry) << c.text;
    // In rows without a place the four numbers are fillers and aren't compared.
    if (c.has_geometry) {
      EXPECT_EQ(s.win_x, c.x) << c.text;
      EXPECT_EQ(s.win_y, c.y) << c.text;
      EXPECT_EQ(s.win_width, c.w) << c.text;
      EXPECT_EQ(s.win_height, c.h) << c.text;
    }
    EXPECT_EQ(s.reconnect, c.reconnect) << c.text;
    EXPECT_EQ(s.keep_passwords_in_file, c.keep_in_file) << c.text;
  }
}

// A file written by a later version keeps what this one does not know, and
// a file written by this version still gives an older reader its four values.
TEST(SettingsFile, SavingKeepsUnknownTags) {
  TempFolder dir;
  // One unknown tag is plain and the other holds a nested tag, so whole subtrees have to be
  // carried along too.
  writeEncoded(dir, kSettingsFileName,
               "<settings>\r\n<show_login>false</show_login>\r\n<theme>dark</theme>\r\n"
               "<panel><dim>30</dim></panel>\r\n</settings>\r\n");
  HXSettings s;
  ASSERT_TRUE(hx_read_settings(dir.Path(kSettingsFileName), s));
  EXPECT_FALSE(s.show_login);
  s.fahrenheit = true;
  // The flag and a size above zero go together: a place whose width is 0 would be read back as
  // none.
  s.has_geometry = true;
  s.win_width = 320;
  s.win_height = 480;
  // Angle brackets would break the markup, so each is stored as a space. "DP-1 <left>" becomes
  // "DP-1  left ", with two spaces in the middle because one was there already, and the brackets
  // don't come back on reading.
  s.win_monitor = "DP-1 <left>";
  ASSERT_TRUE(hx_write_settings(dir.Path(kSettingsFileName), s));
  const std::string text = decoded(dir, kSettingsFileName);
  EXPECT_NE(text.find("<theme>dark</theme>"), std::string::npos) << text;
  EXPECT_NE(text.find("<panel><dim>30</dim></panel>"), std::string::npos) << text;
  EXPECT_NE(text.find("<win_monitor>DP-1  left </win_monitor>"), std::string::npos) << text;
  HXSettings back;
  ASSERT_TRUE(hx_read_settings(dir.Path(kSettingsFileName), back));
  EXPECT_TRUE(back.fahrenheit);
  EXPECT_FALSE(back.show_login);
  EXPECT_TRUE(back.has_geometry);
  EXPECT_EQ(back.win_monitor, "DP-1  left ");
  // After a second trip the unknown tags are the same, so repeated saves neither lose nor double
  // them.
  EXPECT_EQ(back.unknown_tags, s.unknown_tags);
}

TEST(SettingsFile, MissingOrCorruptFileGivesDefaults) {
  TempFolder dir;
  dir.Write("settings.xml", "plain text, not the encoded form");
  for (const char* name : {"missing.xml", "settings.xml"}) {
    HXSettings s;
    // Set against its default, so that a failed read which left s untouched would be noticed.
    s.show_welcome = false;
    EXPECT_FALSE(hx_read_settings(dir.Path(name), s));
    EXPECT_TRUE(s.show_welcome);
    EXPECT_TRUE(s.show_login);
  }
}

TEST(LoginFile, WritesSortedWithoutPasswordsAndReadsBack) {
  TempFolder dir;
  CredentialStoreMemory store;
  // The list is out of order on purpose, and Alpha carries a password although its save_psw is
  // false.
  std::vector<HXLoginEntry> list = {
      entry(L"beta", L"10.0.0.2", L"bob", L"secret-b", true),
      entry(L"Alpha", L"10.0.0.1", L"al", L"secret-a", false),
      entry(L"gamma \u00e9", L"home:16000", L"g", L"secret-g", true),
  };
  // The flag is set on beta, which stands first here but second after sorting, so it has to move
  // with its entry.
  list[0].favorite = true;
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, &store));

  std::string text = decoded(dir, kLoginFileName);
  EXPECT_EQ(text.find("secret"), std::string::npos);
  // The raw bytes are searched as well as the decoded text.
  EXPECT_EQ(dir.Read(kLoginFileName).find("secret"), std::string::npos);
  // Both sides are cut to 120 characters. The expected text has 121, so its last line feed drops
  // out, and the rest of the file isn't compared.
  EXPECT_EQ(text.substr(0, 120),
            std::string("<login>\r\n<name>Alpha</name>\r\n<local>10.0.0.1</local>\r\n"
                        "<user>al</user>\r\n<psw></psw>\r\n<save_settings>true</save_settings>\r\n")
                .substr(0, 120));

  std::vector<HXLoginEntry> back;
  ASSERT_TRUE(hx_read_logins(dir.Path(kLoginFileName), back, &store));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].name, L"Alpha");
  EXPECT_EQ(back[0].psw, L"");  // not saved: not kept anywhere
  EXPECT_EQ(back[1].name, L"beta");
  EXPECT_TRUE(back[1].favorite);
  EXPECT_EQ(back[1].psw, L"secret-b");
  EXPECT_EQ(back[2].name, L"gamma \u00e9");
  EXPECT_EQ(back[2].local, L"home:16000");
  EXPECT_EQ(back[2].psw, L"secret-g");
  // Two of the three passwords reached the store; Alpha's was never put there.
  EXPECT_EQ(store.Count(), 2u);
}

TEST(LoginFile, UncheckingSavePasswordForgetsIt) {
  TempFolder dir;
  CredentialStoreMemory store;
  std::vector<HXLoginEntry> list = {entry(L"home", L"h", L"u", L"pw", true)};
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, &store));
  // The entry still holds "pw" in memory; clearing the flag alone must make the next write remove
  // the password from the store.
  list[0].save_psw = false;
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, &store));
  std::string pw;
  EXPECT_FALSE(store.Lookup("h", "u", pw));
}

TEST(LoginFile, ReadsOlderFilesWithAPasswordInside) {
  TempFolder dir;
  // The second entry is blank and the third has a name. Reading ends at the blank one, so the
  // third is never reached.
  writeEncoded(dir, kLoginFileName,
               "<login>\r\n<name>old</name>\r\n<local>x</local>\r\n<user>u</user>\r\n"
               "<psw>pw</psw>\r\n<save_settings>true</save_settings>\r\n"
               "<save_psw>true</save_psw>\r\n<favorite>TRUE</favorite>\r\n</login>\r\n"
               "<login>  </login>\r\n<login><name>after blank</name></login>\r\n");
  std::vector<HXLoginEntry> back;
  // With no store given, the password can come only from the file's own psw tag.
  ASSERT_TRUE(hx_read_logins(dir.Path(kLoginFileName), back, nullptr));
  ASSERT_EQ(back.size(), 1u);  // the walk stops at the blank entry
  EXPECT_EQ(back[0].psw, L"pw");
  EXPECT_FALSE(back[0].favorite);  // only the exact word
}

TEST(LoginFile, EmptyListDeletesTheFile) {
  TempFolder dir;
  std::vector<HXLoginEntry> list = {entry(L"a", L"h", L"u", L"", false)};
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, nullptr));
  ASSERT_TRUE(dir.Exists(kLoginFileName));
  // Writing an empty list counts as success, and so does doing it again when there is no file left
  // to delete.
  EXPECT_TRUE(hx_write_logins(dir.Path(kLoginFileName), {}, nullptr));
  EXPECT_FALSE(dir.Exists(kLoginFileName));
  EXPECT_TRUE(hx_write_logins(dir.Path(kLoginFileName), {}, nullptr));  // already gone
}

TEST(LoginFile, FailedWriteKeepsTheSavedLogins) {
  TempFolder dir;
  std::vector<HXLoginEntry> list = {entry(L"a", L"h", L"u", L"", false)};
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, nullptr));
  list.push_back(entry(L"b", L"h2", L"u2", L"", false));
  {
    // The tags of one entry alone are longer than 64 characters, so the write has to fail partway.
    // The limit ends with this block, before the file is read back.
    ScopedFileSizeLimit limit(64);
    EXPECT_FALSE(hx_write_logins(dir.Path(kLoginFileName), list, nullptr));
  }
  std::vector<HXLoginEntry> back;
  ASSERT_TRUE(hx_read_logins(dir.Path(kLoginFileName), back, nullptr));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, L"a");
  // The folder must hold the login file and nothing else, so a failed write may not leave a
  // partial file behind.
  EXPECT_EQ(dir.List(), std::vector<std::string>{kLoginFileName});
}

TEST(LoginFile, CorruptFileReadsAsNoLogins) {
  TempFolder dir;
  dir.Write(kLoginFileName, std::string(13, '\x55'));
  // Starts with two entries to show that a failed read empties the list instead of leaving old
  // logins in it.
  std::vector<HXLoginEntry> back(2);
  EXPECT_FALSE(hx_read_logins(dir.Path(kLoginFileName), back, nullptr));
  EXPECT_TRUE(back.empty());
}

// Something else in the place of one of the program's own files (a FIFO, a
// folder, a link) reads as no file at once: nothing waits for a FIFO's writer.
TEST(OwnFiles, AnythingButARegularFileIsAbsent) {
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string real = folder.Path("real.xml");
  {
    HXSettings st;
    // The link below leads to this valid file. Were it followed, show_welcome would come out
    // false, so the check for true tells a refused link from one that was read.
    st.show_welcome = false;
    ASSERT_TRUE(hx_write_settings(real, st));
  }
  // Each make function puts one kind of object at the given path and tells whether that worked.
  struct Case {
    const char* kind;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
      {"symlink", [&](const std::string& p) { return ::symlink(real.c_str(), p.c_str()) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (const char* name : {kSettingsFileName, kLoginFileName}) {
      const std::string path = folder.Path(name);
      // The path must be free here, which is why each round ends by removing what it made; remove
      // also deletes an empty folder.
      ASSERT_TRUE(c.make(path));
      HXSettings st;
      EXPECT_FALSE(hx_read_settings(path, st));
      EXPECT_TRUE(st.show_welcome);  // the defaults
      std::vector<HXLoginEntry> entries;
      EXPECT_FALSE(hx_read_logins(path, entries, nullptr));
      EXPECT_TRUE(entries.empty());
      ::remove(path.c_str());
    }
  }
}
