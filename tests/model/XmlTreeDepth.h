// The nesting depth of a parsed TinyXML tree, counted without recursion
// (elements that hold children count one level each).
#pragma once

#include <tinyxml.h>

#include <utility>
#include <vector>

inline int TinyXmlDepth(const TiXmlNode* root) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> stack{{root, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling()) {
      if (!c->ToElement()) continue;
      int d = c->FirstChild() ? depth + 1 : depth;
      if (d > deepest) deepest = d;
      stack.push_back({c, depth + 1});
    }
  }
  return deepest;
}
