#pragma once
// A private program log for one test: its own file in the build folder, the
// process-wide log settings saved and put back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/VLog.h"
#include "net/obrError.h"

class SystemLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vlog::Flush());
    saved_ = {vlog::File(), vlog::Level(), vlog::CapBytes(), obrin::obrError::Level.load()};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised names
    path_ = std::string(OXA_BUILD_DIR) + "/net_log_" + name + ".log";
    Remove();
    vlog::SetFile(path_);
  }
  void TearDown() override {
    vlog::Flush();
    vlog::SetFile(saved_.file);
    vlog::SetLevel(saved_.level);
    vlog::SetCapBytes(saved_.cap);
    obrin::obrError::Level = saved_.obrLevel;
    vlog::Flush();
    if (!HasFailure()) Remove();
  }
  void Remove() {
    std::remove(path_.c_str());
    std::remove((path_ + ".1").c_str());
  }
  // The file once every line written so far has reached it.
  std::string Log(const std::string& suffix = "") {
    EXPECT_TRUE(vlog::Flush());
    std::ifstream in(path_ + suffix, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& path) { return std::ifstream(path).good(); }

  struct Saved {
    std::string file;
    vlog::Severity level;
    uint64_t cap;
    uint32_t obrLevel;
  } saved_;
  std::string path_;
};
