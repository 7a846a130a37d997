// The link's error texts and the program's log they go to: the default level,
// the line's form, the size cap with its one rotation, and a log that cannot
// be written.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "system_log_fixture.h"

using namespace obrin;

namespace {

// Splits at newlines and drops them. A closing newline adds no empty line, a blank line in the
// middle is kept as "", and a last piece without a newline still counts, so a half-written line
// would show up in the counts.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
    out.push_back(text.substr(from, nl - from));
  if (from < text.size()) out.push_back(text.substr(from));
  return out;
}

}  // namespace

TEST(obrErrorText, DescriptionsAndKindMessages) {
  EXPECT_EQ(obrError(eSuccess, "x").GetDescription(), "Info Message : x\n");
  // A failure is described by its number, the standard text for that number and the caller's
  // words, each on its own line; success gets only the short info form.
  EXPECT_EQ(obrError(eFailed, "boom").GetDescription(), "obrError Number : 1\nThe operation failed.\nboom\n");
  // An unknown code yields a fixed text here, whereas the Windows variant below yields an empty
  // string.
  EXPECT_EQ(obrErrorToString(13), "obrError description not found. Update obrErrorToString function.!");
  EXPECT_EQ(obrErrorToString(0), "The operation completed succefully.");
  EXPECT_EQ(obrErrorWindowsToString(10054), "");

  const obrError located = obrBuildErrorLocation(eFailed, "custom", "a/b.cpp", "Fn", 42);
  // The description keeps the full path and the function. The log text checked further down keeps
  // only the file's base name and the line.
  EXPECT_EQ(located.GetDescription(),
            "obrError Number : 1\nThe operation failed.\nFile ----------- : a/b.cpp\n"
            "Function ------- : Fn\nLine Number ---- : 42\nCustom Message - : custom\n");
  // For success the location is dropped altogether.
  EXPECT_EQ(obrBuildErrorLocation(eSuccess, "hi", "f", "g", 1).GetDescription(), "Info Message : hi\n");
  // The log gets the caller's words and the place, not the banner.
  EXPECT_EQ(obrErrorLogText(located), "custom [b.cpp:42]");
  // Without a location there is no bracketed suffix.
  EXPECT_EQ(obrErrorLogText(obrError(eFailed, "bare")), "bare");
}

TEST_F(SystemLogTest, ByDefaultWarningsAndErrorsAreWrittenAndTheLinksFailuresReachTheLog) {
  // As a fresh process starts (the fixture restores whatever a test changed).
  EXPECT_EQ(vlog::Level(), vlog::Severity::Warning);
  EXPECT_EQ(obrError::Level.load(), obrError::kLog);
  vlog::Write(vlog::Severity::Error, "t", "an error");
  vlog::Write(vlog::Severity::Warning, "t", "a warning");
  vlog::Write(vlog::Severity::Info, "t", "some information");
  vlog::Write(vlog::Severity::Debug, "t", "a detail");
  // The macro hands back the code it was given, whether or not the line passes the level, so it
  // can stand in a return statement.
  EXPECT_EQ(OBR_LOG(eFailed, "link failure"), eFailed);
  EXPECT_EQ(OBR_LOG(eSuccess, "link information"), eSuccess);

  const std::string log = Log();
  EXPECT_NE(log.find(" ERROR t: an error\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" WARNING t: a warning\n"), std::string::npos) << log;
  // The search stops after the colon because the line number changes whenever this source is
  // edited.
  EXPECT_NE(log.find(" ERROR net: link failure [test_error_log.cpp:"), std::string::npos) << log;
  // One word covers both information lines, the direct one and the link's.
  EXPECT_EQ(log.find("information"), std::string::npos) << log;
  EXPECT_EQ(log.find("detail"), std::string::npos) << log;
  // Exactly the error, the warning and the link failure; the count would reveal an extra line that
  // no search above names.
  EXPECT_EQ(linesOf(log).size(), 3u);

  // Asking for more, or for none of the link's lines.
  vlog::SetLevel(vlog::Severity::Info);
  OBR_LOG(eSuccess, "link information");
  // The link's own switch works apart from the log's level: with it at 0 even a failure is not
  // written.
  obrError::Level = 0;
  OBR_LOG(eFailed, "unheard");
  EXPECT_NE(Log().find(" INFO net: link information"), std::string::npos);
  EXPECT_EQ(Log().find("unheard"), std::string::npos);
}

TEST_F(SystemLogTest, ThrowLevelThrowsTheErrorAfterLoggingIt) {
  // The two flags combine, and the fixture restores the level, so the throw cannot affect later
  // tests.
  obrError::Level = obrError::kLog | obrError::kThrow;
  try {
    OBR_LOG(eInvalidArgument, "bad");
    FAIL() << "no throw";
  } catch (const obrError& e) {
    EXPECT_EQ(e.GetError(), eInvalidArgument);
  }
  // The line must already be in the log although the macro left by throwing, which proves that
  // logging comes first.
  EXPECT_NE(Log().find("ERROR net: bad"), std::string::npos);
}

TEST(SystemLogLine, DateSeverityPartAndCauseOnOneLine) {
  // Date, time with milliseconds, zone offset, severity and part have a fixed form; the group
  // captures the message alone.
  const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d{4} ERROR net: (.*))");
  std::smatch m;
  const std::string line = vlog::FormatLine(std::chrono::system_clock::now(), vlog::Severity::Error, "net",
                                            "Connecting to 10.0.0.5 error number: 111\nConnection refused\n");
  ASSERT_TRUE(std::regex_match(line, m, form)) << line;
  // The inner newline becomes "; " and the closing one vanishes, so one entry stays on one line.
  EXPECT_EQ(m[1], "Connecting to 10.0.0.5 error number: 111; Connection refused");

  struct Case {
    const char* name;
    std::string text, shown;
  } cases[] = {
      {"tabs and escapes become spaces", "a\tb\x1b[2Jc\r\n", "a b [2Jc"},
      {"blank lines fold", "one\n\n\ntwo", "one; two"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string l = vlog::FormatLine(std::chrono::system_clock::now(), vlog::Severity::Warning, "x", c.text);
    ASSERT_NE(l.find(" WARNING x: "), std::string::npos) << l;
    // 12 is the length of " WARNING x: ", so the comparison starts at the first character of the
    // message.
    EXPECT_EQ(l.substr(l.find(" WARNING x: ") + 12), c.shown);
  }

  // A long text is cut to the line limit without splitting a character.
  std::string wide;
  while (wide.size() < 3 * vlog::kMaxLineBytes) wide += "\xC3\xA9";  // é
  const std::string cut = vlog::FormatLine(std::chrono::system_clock::now(), vlog::Severity::Info, "x", wide);
  EXPECT_LE(cut.size(), vlog::kMaxLineBytes);
  // Each character here takes two bytes, so cutting at a character boundary loses at most one byte
  // of the limit.
  EXPECT_GT(cut.size(), vlog::kMaxLineBytes - 2);
  // A cut through the middle of a character would leave a lone 0xC3 at the end.
  EXPECT_EQ(cut.compare(cut.size() - 2, 2, "\xC3\xA9"), 0);
}

// Lines of an exact byte length (newline included), numbered so the file that
// holds each can be checked.
class SystemLogCap : public SystemLogTest {
 protected:
  // Measures everything before the message. Severity and part must be the ones writeLine uses, or
  // its byte counts go wrong.
  static size_t prefix() {
    return vlog::FormatLine(std::chrono::system_clock::now(), vlog::Severity::Error, "cap", "").size();
  }
  static void writeLine(int n, size_t bytes) {
    std::string text = "line" + std::to_string(n) + " ";
    // The 1 is for the newline. With a 41-byte prefix, a 100-byte line gets 58 bytes of text. The
    // requested size must leave room for the label, because a smaller one would cut the number or
    // wrap the unsigned subtraction.
    text.resize(bytes - prefix() - 1, 'x');
    vlog::Write(vlog::Severity::Error, "cap", text);
  }
  // Lists the line numbers in file order, joined by commas: "0,1,2". A line without the label
  // appears as "?", and an empty log gives "".
  static std::string numbers(const std::string& log) {
    std::string out;
    for (const std::string& l : linesOf(log)) {
      // The marker is 9 characters long, so the number starts at at + 9 and runs up to the next
      // space.
      const size_t at = l.find("cap: line");
      out +=
          (out.empty() ? "" : ",") + (at == std::string::npos ? "?" : l.substr(at + 9, l.find(' ', at + 9) - at - 9));
    }
    return out;
  }
};

TEST_F(SystemLogCap, FileRotatesOnceToDotOnePastTheCap) {
  // A line that would push the file past the cap first moves the file to ".1". With a cap of 1000,
  // ten 100-byte lines fill it exactly and stay; the eleventh would make 1100, so it starts a new
  // file. With 300-byte lines the fourth would make 1200, so the old file ends at 900.
  struct Case {
    const char* name;
    uint64_t cap;
    size_t lineBytes;
    int lines;
    size_t before;           // a previous run's log of this size at the start
    std::string log, older;  // line numbers in the log and in ".1" ("" none; "old": the previous run's)
    size_t logBytes, olderBytes;
  } cases[] = {
      {"no cap (five lines past what a cap of 1000 allows)", 0, 300, 5, 0, "0,1,2,3,4", "", 1500, 0},
      {"exactly at the cap", 1000, 100, 10, 0, "0,1,2,3,4,5,6,7,8,9", "", 1000, 0},
      {"one line past it", 1000, 100, 11, 0, "10", "0,1,2,3,4,5,6,7,8,9", 100, 1000},
      {"second rotation replaces .1", 1000, 100, 25, 0, "20,21,22,23,24", "10,11,12,13,14,15,16,17,18,19", 500, 1000},
      {"lines that do not divide the cap", 1000, 300, 4, 0, "3", "0,1,2", 300, 900},
      {"lines longer than the cap each fill a file", 100, 300, 3, 0, "2", "1", 300, 300},
      {"a previous run's log counts", 1000, 200, 1, 900, "0", "old", 200, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is pointed elsewhere and flushed before the files are removed, so that no pending
    // line from the previous case lands in the new one.
    vlog::SetFile("");
    ASSERT_TRUE(vlog::Flush());
    Remove();
    if (c.before) {
      std::ofstream old(path_, std::ios::binary);
      // The newline is part of the count, so the file has exactly c.before bytes.
      old << std::string(c.before - 1, 'o') << '\n';
    }
    vlog::SetCapBytes(c.cap);
    vlog::SetFile(path_);
    for (int i = 0; i < c.lines; ++i) writeLine(i, c.lineBytes);
    const std::string log = Log(), older = Log(".1");
    EXPECT_EQ(log.size(), c.logBytes);
    EXPECT_EQ(older.size(), c.olderBytes);
    EXPECT_EQ(numbers(log), c.log);
    // The earlier run's text carries no line label and numbers() would only give "?", so it is
    // compared byte for byte.
    if (c.older == "old")
      EXPECT_EQ(older, std::string(c.before - 1, 'o') + '\n');
    else
      EXPECT_EQ(numbers(older), c.older);
    // Log() returns an empty string for a missing file as well as for an empty one, so existence
    // is checked separately.
    EXPECT_EQ(Exists(path_ + ".1"), c.olderBytes != 0);
  }
}

TEST_F(SystemLogTest, ALogThatCannotBeWrittenIsSkippedAndTheProgramGoesOn) {
  const std::string cases[] = {
      std::string(OXA_BUILD_DIR) + "/no_such_folder/obr_system.log",  // missing folder
      std::string(OXA_BUILD_DIR),                                     // a folder in the file's place
  };
  for (const std::string& where : cases) {
    SCOPED_TRACE(where);
    vlog::SetFile(where);
    vlog::Write(vlog::Severity::Error, "t", "lost");
    EXPECT_EQ(OBR_LOG(eFailed, "lost too"), eFailed);
    // Flush still reports success: lines that cannot be written are dropped and do not hold it up.
    EXPECT_TRUE(vlog::Flush());
  }
  // A usable file again: lines reach it.
  vlog::SetFile(path_);
  // An earlier failure must not switch the log off for good.
  vlog::Write(vlog::Severity::Error, "t", "kept");
  EXPECT_NE(Log().find("t: kept"), std::string::npos);
}
