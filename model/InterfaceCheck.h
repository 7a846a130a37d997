// Checking an interface description the way the client reads it: the tree
// as JSON, plus every object that is dropped or never shown, and every element
// that names no parameter ("sid") and so sends nothing, and why.
#pragma once

#include <string>
#include <vector>

struct HXCheckResult {
  bool has_root = false;
  std::string json;                   // the whole result, pretty-printed
  std::vector<std::string> warnings;  // one line per note, for people
};

HXCheckResult hx_check_interface(const char* xml);
