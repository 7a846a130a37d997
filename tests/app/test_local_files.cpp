/*
 * Checks how the settings and the saved logins are parsed, written, read back and kept whole when
 * something goes wrong. Most tests write into a temporary folder of their own, either through the
 * program's writers or with hand-made content, then read the file back and look at what the folder
 * holds. Both files are stored in an encoded form, so the helpers go through XMLString to see or
 * plant the plain text. Passwords take a second path: the login functions get a credential store
 * beside the file, or null for none.
 */
#include "app/LoginFile.h"
#include "model/SettingsFile.h"
#include "model/XMLString.h"
#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>

#include "support/TempFolder.h"

namespace {

// A file that does not load marks the test as failed but does not stop it; the caller then
// compares whatever text the XMLString holds.
std::string decoded(const TempFolder& dir, const std::string& name) {
  XMLString x;
  EXPECT_TRUE(x.LoadCrypt(dir.Path(name)));
  return x.GetXMLString();
}

// Plants text the program's own writers would not produce, such as unknown tags or an older login.
// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// calling test.
void writeEncoded(const TempFolder& dir, const std::string& name, const std::string& text) {
  XMLString x;
  x.Assign(text);
  ASSERT_TRUE(x.SaveCrypt(dir.Path(name)));
}

// save_settings is true for every entry made here; save_psw decides whether the writer hands the
// password to the store.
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

// Parses text directly, without a file, so neither the encoding nor the disk plays a part.
TEST(SettingsFile, ValuesAndDefaults) {
  struct Case {
    const char* text;
    bool show_login, win_fx, show_welcome, fahrenheit;
  };
  // Each row lists all four results, so a value that is missing or not understood shows as its
  // default. In the third row " false" with its leading space leaves show_login true, and "yes"
  // leaves fahrenheit false.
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
  // The comparison covers the order of the elements and the \r\n after each. Untouched values are
  // written with their defaults, while the window's place, not set here, leaves no win_ element at
  // all.
  EXPECT_EQ(decoded(dir, kSettingsFileName),
            "<settings>\r\n<show_login>false</show_login>\r\n<win_fx>false</win_fx>\r\n"
            "<show_welcome>true</show_welcome>\r\n<fahrenheit>true</fahrenheit>\r\n"
            "<scale>0</scale>\r\n<fullscreen>false</fullscreen>\r\n<reconnect>true</reconnect>\r\n"
            "<keep_passwords_in_file>false</keep_passwords_in_file>\r\n"
            "<wall_distance>false</wall_distance>\r\n"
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
  // A negative win_x such as -20 is a valid place. The last row has a good height of 480 but a
  // width of 0, and that drops the whole place, position included.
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
    // Without a place the four numbers in the row are only fillers and are not compared.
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
  writeEncoded(dir, kSettingsFileName,
               "<settings>\r\n<show_login>false</show_login>\r\n<theme>dark</theme>\r\n"
               "<panel><dim>30</dim></panel>\r\n</settings>\r\n");
  HXSettings s;
  ASSERT_TRUE(hx_read_settings(dir.Path(kSettingsFileName), s));
  EXPECT_FALSE(s.show_login);
  s.fahrenheit = true;
  s.has_geometry = true;
  s.win_width = 320;
  s.win_height = 480;
  // The angle brackets would break the markup, so the writer turns each into a space: "DP-1
  // <left>" comes back as "DP-1  left ", with two spaces in the middle and one at the end. The
  // name read back therefore differs from the one set.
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
  // The kept tags must be the same after a full round; otherwise repeated saves would lose or pile
  // up text.
  EXPECT_EQ(back.unknown_tags, s.unknown_tags);
}

TEST(SettingsFile, MissingOrCorruptFileGivesDefaults) {
  TempFolder dir;
  dir.Write("settings.xml", "plain text, not the encoded form");
  for (const char* name : {"missing.xml", "settings.xml"}) {
    HXSettings s;
    // Set away from its default first, so the check below shows that a failed read resets the
    // settings instead of leaving them as they were.
    s.show_welcome = false;
    EXPECT_FALSE(hx_read_settings(dir.Path(name), s));
    EXPECT_TRUE(s.show_welcome);
    EXPECT_TRUE(s.show_login);
  }
}

// The password has to reach the store and nothing else, so the test looks at the file both decoded
// and raw, then reads it back with the same store to see the passwords joined to their entries
// again.
TEST(LoginFile, WritesSortedWithoutPasswordsAndReadsBack) {
  TempFolder dir;
  CredentialStoreMemory store;
  std::vector<HXLoginEntry> list = {
      entry(L"beta", L"10.0.0.2", L"bob", L"secret-b", true),
      entry(L"Alpha", L"10.0.0.1", L"al", L"secret-a", false),
      entry(L"gamma \u00e9", L"home:16000", L"g", L"secret-g", true),
  };
  // This marks beta, first in the list given but second once sorted, so the flag is looked for in
  // back[1]. It shows that an entry's values move with its name.
  list[0].favorite = true;
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, &store));

  std::string text = decoded(dir, kLoginFileName);
  EXPECT_EQ(text.find("secret"), std::string::npos);
  // The raw bytes are searched too, in case a password were written outside the encoded text.
  EXPECT_EQ(dir.Read(kLoginFileName).find("secret"), std::string::npos);
  // The expected text is 121 characters long and both sides are cut at 120, so everything but the
  // last newline is compared. The psw element is still written, only empty.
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
  // Two of the three entries asked for their password to be saved; the one of "al" did not and
  // must not be in the store.
  EXPECT_EQ(store.Count(), 2u);
}

TEST(LoginFile, UncheckingSavePasswordForgetsIt) {
  TempFolder dir;
  CredentialStoreMemory store;
  std::vector<HXLoginEntry> list = {entry(L"home", L"h", L"u", L"pw", true)};
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, &store));
  // The entry keeps its password text and only the flag changes, so the second write must itself
  // remove what the first one stored.
  list[0].save_psw = false;
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, &store));
  std::string pw;
  // The store is keyed by the entry's address and user, here "h" and "u", not by its name.
  EXPECT_FALSE(store.Lookup("h", "u", pw));
}

TEST(LoginFile, ReadsOlderFilesWithAPasswordInside) {
  TempFolder dir;
  writeEncoded(dir, kLoginFileName,
               "<login>\r\n<name>old</name>\r\n<local>x</local>\r\n<user>u</user>\r\n"
               "<psw>pw</psw>\r\n<save_settings>true</save_settings>\r\n"
               "<save_psw>true</save_psw>\r\n<favorite>TRUE</favorite>\r\n</login>\r\n"
               "<login>  </login>\r\n<login><name>after blank</name></login>\r\n");
  std::vector<HXLoginEntry> back;
  // With no store given, a password found inside the file is taken from there.
  ASSERT_TRUE(hx_read_logins(dir.Path(kLoginFileName), back, nullptr));
  ASSERT_EQ(back.size(), 1u);  // the walk stops at the blank entry
  EXPECT_EQ(back[0].psw, L"pw");
  EXPECT_FALSE(back[0].favorite);  // only the exact word
}

TEST(LoginFile, EmptyListDeletesTheFile) {
  TempFolder dir;
  std::vector<HXLoginEntry> list = {entry(L"a", L"h", L"u", L"", false)};
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, nullptr));
  // Makes sure there is a file to delete; without this the check for its absence would prove
  // nothing.
  ASSERT_TRUE(dir.Exists(kLoginFileName));
  EXPECT_TRUE(hx_write_logins(dir.Path(kLoginFileName), {}, nullptr));
  EXPECT_FALSE(dir.Exists(kLoginFileName));
  // Deleting a file that is not there counts as success, so saving an empty list twice is no
  // error.
  EXPECT_TRUE(hx_write_logins(dir.Path(kLoginFileName), {}, nullptr));  // already gone
}

TEST(LoginFile, FailedWriteKeepsTheSavedLogins) {
  TempFolder dir;
  std::vector<HXLoginEntry> list = {entry(L"a", L"h", L"u", L"", false)};
  ASSERT_TRUE(hx_write_logins(dir.Path(kLoginFileName), list, nullptr));
  list.push_back(entry(L"b", L"h2", L"u2", L"", false));
  {
    // No file may grow beyond 64 bytes inside this block, less than the encoded list needs, so the
    // write fails on the way. The block ends the limit before the checks.
    ScopedFileSizeLimit limit(64);
    EXPECT_FALSE(hx_write_logins(dir.Path(kLoginFileName), list, nullptr));
  }
  std::vector<HXLoginEntry> back;
  ASSERT_TRUE(hx_read_logins(dir.Path(kLoginFileName), back, nullptr));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, L"a");
  // The login file stands alone in the folder: the failed save left no temporary beside it.
  EXPECT_EQ(dir.List(), std::vector<std::string>{kLoginFileName});
}

TEST(LoginFile, CorruptFileReadsAsNoLogins) {
  TempFolder dir;
  dir.Write(kLoginFileName, std::string(13, '\x55'));
  // Starts with two entries, so an empty list afterwards shows that a failed read clears what the
  // caller passed in.
  std::vector<HXLoginEntry> back(2);
  EXPECT_FALSE(hx_read_logins(dir.Path(kLoginFileName), back, nullptr));
  EXPECT_TRUE(back.empty());
}

// Something else in the place of one of the program's own files (a FIFO, a
// folder) reads as no file at once: nothing waits for a FIFO's writer.
TEST(OwnFiles, AnythingButAFileOrALinkToOneIsAbsent) {
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  struct Case {
    const char* kind;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (const char* name : {kSettingsFileName, kLoginFileName}) {
      const std::string path = folder.Path(name);
      // mkfifo and mkdir both fail on a name already taken, so the path is removed at the end of
      // each round before the next kind is made there.
      ASSERT_TRUE(c.make(path));
      HXSettings st;
      EXPECT_FALSE(hx_read_settings(path, st));
      EXPECT_TRUE(st.show_welcome);  // the defaults
      std::vector<HXLoginEntry> entries;
      EXPECT_FALSE(hx_read_logins(path, entries, nullptr));
      EXPECT_TRUE(entries.empty());
      std::string why;
      // The read functions only answer false, as for a missing file; the check tells the two
      // apart, with kUnreadable and a reason.
      EXPECT_EQ(hx_check_settings(path, &why), OwnFileRead::kUnreadable);
      EXPECT_EQ(why, "it is not a plain file");
      ::remove(path.c_str());
    }
  }
}

// A settings file kept elsewhere and linked in its place: read through the
// link, and a save replaces the file it names while the link stays.
TEST(OwnFiles, ALinkIsFollowedForReadingAndWriting) {
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  ASSERT_EQ(::mkdir(folder.Path("elsewhere").c_str(), 0700), 0);
  const std::string real = folder.Path("elsewhere/real.xml");
  HXSettings st;
  st.show_welcome = false;
  ASSERT_TRUE(hx_write_settings(real, st));
  const std::string link = folder.Path(kSettingsFileName);
  // A relative target is resolved from the folder the link is in, not from the working directory
  // of the process, so the save has to resolve it the same way.
  ASSERT_EQ(::symlink("elsewhere/real.xml", link.c_str()), 0);  // relative, as users make them

  HXSettings back;
  ASSERT_TRUE(hx_read_settings(link, back));
  EXPECT_FALSE(back.show_welcome) << "the target's values are not read";
  back.fahrenheit = true;
  ASSERT_TRUE(hx_write_settings(link, back));
  struct stat ls {};
  // lstat looks at the link itself; stat would follow it and could not tell whether a plain file
  // had taken its place.
  ASSERT_EQ(::lstat(link.c_str(), &ls), 0);
  EXPECT_TRUE(S_ISLNK(ls.st_mode)) << "the link was replaced by a plain file";
  HXSettings target;
  ASSERT_TRUE(hx_read_settings(real, target));
  EXPECT_TRUE(target.fahrenheit);
  // Besides the link only the subfolder is there, so the save left no temporary next to the link.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"elsewhere", kSettingsFileName}));

  // A link to a file not written yet: the first save makes it.
  const std::string dangling = folder.Path(kLoginFileName);
  ASSERT_EQ(::symlink("elsewhere/logins.xml", dangling.c_str()), 0);
  ASSERT_TRUE(hx_write_logins(dangling, {entry(L"home", L"h", L"u", L"", false)}, nullptr));
  std::vector<HXLoginEntry> entries;
  // Read by its real path, not through the link, to show that the file was made where the link
  // points.
  ASSERT_TRUE(hx_read_logins(folder.Path("elsewhere/logins.xml"), entries, nullptr));
  EXPECT_EQ(entries.size(), 1u);
}

// What makes a saved file unreadable, said in words; a file that is far too
// large is refused on its size, before it is read.
TEST(OwnFiles, AnUnreadableFileSaysWhy) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  struct Case {
    const char* what;
    // A std::string with a given length, because the "binary" bytes contain zeros and a plain C
    // string would end at the first one.
    std::string bytes;
    const char* settingsWhy;
    const char* loginsWhy;
  } cases[] = {
      {"empty", "", "it is empty", "it is empty"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it is not in the program's encoded form",
       "it is not in the program's encoded form"},
      {"another file", "", "it holds no settings", "it holds no saved login"},
      {"huge", std::string(static_cast<size_t>(kMaxOwnFileSize) + 4, '\x07'), "its size (1048580 bytes) is unusual",
       "its size (1048580 bytes) is unusual"},
  };
  // The size limit is 1048576 bytes, so the "huge" row, 4 bytes more, is 1048580, the number its
  // message gives.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {kSettingsFileName, kLoginFileName}) {
      // The bytes of this row are not used: the file is written in the proper encoding with a
      // foreign element, so it decodes well and fails only because it holds nothing the reader
      // looks for.
      if (std::string(c.what) == "another file")
        writeEncoded(dir, name, "<other>x</other>\r\n");
      else
        dir.Write(name, c.bytes);
      std::string why;
      const bool settings = std::string(name) == kSettingsFileName;
      EXPECT_EQ(settings ? hx_check_settings(dir.Path(name), &why) : hx_check_logins(dir.Path(name), &why),
                OwnFileRead::kUnreadable);
      EXPECT_EQ(why, settings ? c.settingsWhy : c.loginsWhy);
    }
  }
  std::string why;
  EXPECT_EQ(hx_check_settings(dir.Path("missing.xml"), &why), OwnFileRead::kMissing);
  HXSettings st;
  // The last round left the oversized file under this name; an ordinary save replaces it, and the
  // check then accepts the result.
  ASSERT_TRUE(hx_write_settings(dir.Path(kSettingsFileName), st));
  EXPECT_EQ(hx_check_settings(dir.Path(kSettingsFileName), &why), OwnFileRead::kOk);
}

// An unreadable file is moved aside under a dated name, a second one the
// same second beside the first; a link's target is moved, the link stays.
TEST(OwnFiles, SettingAsideKeepsEveryUnreadableFile) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  dir.Write(kSettingsFileName, "garbage one");
  const std::string first = SetFileAside(dir.Path(kSettingsFileName));
  ASSERT_FALSE(first.empty());
  // rfind with position 0 matches only at the start, so this asks whether the new path begins with
  // the old one plus the suffix; the rest depends on the clock.
  EXPECT_EQ(first.rfind(dir.Path("settings.xml.unreadable-"), 0), 0u) << first;
  dir.Write(kSettingsFileName, "garbage two");
  const std::string second = SetFileAside(dir.Path(kSettingsFileName));
  ASSERT_FALSE(second.empty());
  // Both calls normally fall within one second and so get the same date; the second name must
  // still differ, or the first file would be overwritten.
  EXPECT_NE(second, first);
  // SetFileAside returns a full path while Read takes a name, so the folder and its slash are cut
  // off.
  EXPECT_EQ(dir.Read(first.substr(dir.Dir().size() + 1)), "garbage one");
  EXPECT_EQ(dir.Read(second.substr(dir.Dir().size() + 1)), "garbage two");
  EXPECT_EQ(::access(dir.Path(kSettingsFileName).c_str(), F_OK), -1);

  dir.Write("target.xml", "garbage three");
  ASSERT_EQ(::symlink("target.xml", dir.Path(kLoginFileName).c_str()), 0);
  const std::string third = SetFileAside(dir.Path(kLoginFileName));
  // The new name comes from target.xml, not from the link's own name, which shows which of the two
  // was moved.
  EXPECT_EQ(third.rfind(dir.Path("target.xml.unreadable-"), 0), 0u) << third;
  struct stat ls {};
  // The link now points at nothing, so only lstat can still find it; stat would fail here.
  EXPECT_EQ(::lstat(dir.Path(kLoginFileName).c_str(), &ls), 0);
}

// Temporaries an interrupted save left: removed when old, a fresh one (a save
// under way) and anything else kept.
TEST(OwnFiles, StaleTemporariesOfSavesAreRemoved) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  const char* old[] = {"settings.xml.tmp-a1B2c3", "login.xml.tmp-ZZZZZZ"};
  // The first name has the form of a save's temporary but a current time. The second has a longer
  // ending than the six characters of the old ones, and the third belongs to neither file named in
  // the call.
  const char* kept[] = {"settings.xml.tmp-fresh1", "settings.xml.tmp-toolongname", "notes.tmp-abcdef",
                        kSettingsFileName};
  for (const char* n : old) {
    dir.Write(n, "x");
    // Sets access and modification time to 1000 seconds after the start of 1970, so the file is
    // old without the test having to wait.
    const struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.Path(n).c_str(), times, 0), 0);
  }
  for (const char* n : kept) dir.Write(n, "x");
  const std::vector<std::string> removed = RemoveStaleTemporaries(dir.Dir(), {kSettingsFileName, kLoginFileName}, 30);
  EXPECT_EQ(removed.size(), 2u);
  std::vector<std::string> left(std::begin(kept), std::end(kept));
  // The folder's listing is compared as a sorted list, so the expected names are put in the same
  // order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(dir.List(), left);
}

TEST(OwnFiles, SaveErrorsInWords) {
  // The error numbers are passed in directly, so no real failure is needed. EACCES and EPERM share
  // one wording.
  struct Case {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "no space left on the device"},
      {EACCES, "permission denied"},
      {EPERM, "permission denied"},
      {EROFS, "the file system is read-only"},
      {ENOENT, "the folder does not exist"},
      {EDQUOT, "the disk quota is used up"},
      {EMFILE, "too many open files"},
  };
  for (const Case& c : cases) EXPECT_EQ(SaveErrorText(c.error), c.text) << c.error;
}

// A real failed save (the file size limit of the process): its errno comes
// back with the failure, and the file before it stays whole.
TEST(OwnFiles, AFailedSaveGivesItsCause) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  HXSettings st;
  ASSERT_TRUE(hx_write_settings(dir.Path(kSettingsFileName), st));
  // Starts at 0, so a value other than that must have come from the failed save.
  int error = 0;
  {
    ScopedFileSizeLimit limit(16);
    EXPECT_FALSE(hx_write_settings(dir.Path(kSettingsFileName), st, &error));
  }
  // EFBIG is what the system reports for a write beyond the process's file size limit, so the
  // cause must survive any cleanup done after the failed write.
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(dir.List(), std::vector<std::string>{kSettingsFileName});
  EXPECT_TRUE(hx_read_settings(dir.Path(kSettingsFileName), st));
}
