// Builds a description in a test and frees it afterwards; checks that every
// binding the build created is gone again.
#pragma once

#include "model/HXData.h"
#include "model/HXInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct TreeDeleter {
  void operator()(HXMENUDESC* m) const { free_menu(m); }
};
using Tree = std::unique_ptr<HXMENUDESC, TreeDeleter>;

inline Tree BuildTree(const std::string& mainContent, int rootIid = 1) {
  std::string xml = "<?xml version=\"1.0\"?><uinterface><main iid=\"" + std::to_string(rootIid) + "\">" + mainContent +
                    "</main></uinterface>";
  return Tree(hx_build_tree(xml.c_str()));
}

inline std::wstring Title(const wchar_t* field) {
  return std::wstring(field);
}

inline std::vector<unsigned char> Param(const HXELEMENTDATA& d) {
  return d.param ? std::vector<unsigned char>(d.param, d.param + d.param_size) : std::vector<unsigned char>();
}

// Every binding made while a test builds trees is freed with them.
class BindingBalance : public ::testing::Test {
 protected:
  void SetUp() override { m_before = HXData::LiveCount(); }
  void TearDown() override { EXPECT_EQ(HXData::LiveCount(), m_before); }

 private:
  int m_before = 0;
};
