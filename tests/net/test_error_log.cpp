// The error texts and the log file with its size cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "net/obrError.h"

using namespace obrin;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves and restores the process-wide log settings around each test.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {obrError::Level.load(), obrError::LogFile, obrError::LogFileSize, obrError::CurrentLogFileSize};
    path_ = std::string(OXA_BUILD_DIR) + "/net_log_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
            ".log";
    std::remove(path_.c_str());
    obrError::LogFile = path_;
    obrError::CurrentLogFileSize = 0;
  }
  void TearDown() override {
    obrError::DeleteLog();
    obrError::Level = saved_.level;
    obrError::LogFile = saved_.file;
    obrError::LogFileSize = saved_.size;
    obrError::CurrentLogFileSize = saved_.current;
  }
  struct Saved {
    uint32_t level;
    obrString file;
    uint32_t size, current;
  } saved_;
  std::string path_;
};

}  // namespace

TEST(obrErrorText, DescriptionsAndKindMessages) {
  EXPECT_EQ(obrError(eSuccess, "x").GetDescription(), "Info Message : x\n");
  EXPECT_EQ(obrError(eFailed, "boom").GetDescription(), "obrError Number : 1\nThe operation failed.\nboom\n");
  EXPECT_EQ(obrErrorToString(13), "obrError description not found. Update obrErrorToString function.!");
  EXPECT_EQ(obrErrorToString(0), "The operation completed succefully.");
  EXPECT_EQ(obrErrorWindowsToString(10054), "");

  const obrString d = obrBuildErrorLocation(eFailed, "custom", "a/b.cpp", "Fn", 42).GetDescription();
  EXPECT_EQ(d,
            "obrError Number : 1\nThe operation failed.\nFile ----------- : a/b.cpp\n"
            "Function ------- : Fn\nLine Number ---- : 42\nCustom Message - : custom\n");
  EXPECT_EQ(obrBuildErrorLocation(eSuccess, "hi", "f", "g", 1).GetDescription(), "Info Message : hi\n");
}

TEST_F(ErrorLogTest, LevelZeroWritesNothingAndReturnsTheKind) {
  obrError::Level = 0;
  EXPECT_EQ(obrErrorLog(obrError(eOutOfRange, "x")), eOutOfRange);
  std::ifstream in(path_);
  EXPECT_FALSE(in.good());
}

TEST_F(ErrorLogTest, ThrowLevelThrowsTheError) {
  obrError::Level = 4;
  try {
    obrErrorLog(obrError(eInvalidArgument, "bad"));
    FAIL() << "no throw";
  } catch (const obrError& e) {
    EXPECT_EQ(e.GetError(), eInvalidArgument);
  }
}

TEST_F(ErrorLogTest, FileIsCutToItsNewerHalfPastTheLimit) {
  obrError::Level = 2;
  obrError::LogFileSize = 512000;
  // Entries of a fixed size, numbered so the kept tail can be recognised.
  const obrString filler(990, 'x');
  int written = 0;
  while (obrError::CurrentLogFileSize + 1024 <= 512000) {
    obrString msg;
    msg.SetFormat(32, "%06d", written++);
    obrErrorLog(obrError(eFailed, msg + filler));
  }
  const std::string before = readAll(path_);
  ASSERT_LE(before.size(), 512000u);
  const obrString last = "last entry";
  obrErrorLog(obrError(eFailed, last));                  // still fits
  obrErrorLog(obrError(eFailed, obrString(2000, 'y')));  // crosses the limit: cut first, then append
  const std::string after = readAll(path_);
  EXPECT_EQ(obrError::CurrentLogFileSize, 256000u);
  const std::string entry = obrError(eFailed, obrString(2000, 'y')).GetDescription();
  ASSERT_EQ(after.size(), 256000u + entry.size());
  EXPECT_EQ(after.substr(256000), entry);
  const std::string beforeLast = before + obrError(eFailed, last).GetDescription();
  EXPECT_EQ(after.substr(0, 256000), beforeLast.substr(beforeLast.size() - 256000));
}

TEST_F(ErrorLogTest, SmallLimitNeverCuts) {
  obrError::Level = 2;
  obrError::LogFileSize = 30000;
  const obrString msg(1000, 'z');
  for (int i = 0; i < 40; ++i) obrErrorLog(obrError(eFailed, msg));
  EXPECT_GT(readAll(path_).size(), 40000u);
}

TEST_F(ErrorLogTest, RemovedFileIsStartedAfreshAtTheLimit) {
  obrError::Level = 2;
  obrError::LogFileSize = 40000;
  const obrString msg(1000, 'q');
  const std::string entry = obrError(eFailed, msg).GetDescription();
  while (obrError::CurrentLogFileSize + entry.size() <= 40000) obrErrorLog(obrError(eFailed, msg));
  obrError::DeleteLog();  // removed behind the log's back just before the cut
  EXPECT_EQ(obrErrorLog(obrError(eFailed, msg)), eFailed);
  EXPECT_EQ(readAll(path_), entry);  // written, not refused
  EXPECT_EQ(obrError::CurrentLogFileSize, entry.size());
  obrErrorLog(obrError(eFailed, msg));
  EXPECT_EQ(readAll(path_), entry + entry);
}
