// The demo home: it builds as the client builds it, nothing in it is dropped
// or left unreachable, and it uses every element kind of the description.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "model/HXBuildReport.h"
#include "model/HXInterface.h"

namespace {

void collect(HXWINDOWDESC* w, std::set<int>& kinds, int& windows) {
  if (!w) return;
  ++windows;
  for (int i = 0; i < w->element_count; ++i) {
    kinds.insert(w->elements[i].element.type);
    collect(w->elements[i].window, kinds, windows);
  }
}

void collect(HXMENUDESC* m, std::set<int>& kinds, int& windows, int& menus, int& commands) {
  if (!m) return;
  ++menus;
  for (int i = 0; i < m->icon_count; ++i) {
    if (m->icons[i].element) ++commands;
    collect(m->icons[i].window, kinds, windows);
    collect(m->icons[i].submenu, kinds, windows, menus, commands);
  }
}

}  // namespace

TEST(ShellDemo, BuildsWholeWithEveryElementKind) {
  std::ifstream f(std::string(OXA_RESOURCES_DIR) + "demo.xml", std::ios::binary);
  ASSERT_TRUE(f.good()) << "demo.xml in Resources/";
  std::stringstream ss;
  ss << f.rdbuf();
  HXBuildReport report;
  HXMENUDESC* root = hx_build_tree(ss.str().c_str(), &report);
  ASSERT_NE(root, nullptr) << report.refusal;
  for (const HXBuildNote& n : report.notes) ADD_FAILURE() << n.tag << " " << n.iid << ": " << n.message;

  std::set<int> kinds;
  int windows = 0, menus = 0, commands = 0;
  collect(root, kinds, windows, menus, commands);
  for (int k = HXET_SWITCH; k <= HXET_CAMERA; ++k) {
    if (k == HXET_RGBPRESET) continue;  // a binding type, not a tag
    EXPECT_TRUE(kinds.count(k)) << "no element of kind " << k;
  }
  EXPECT_GE(menus, 2);     // the root and the rooms
  EXPECT_GE(commands, 2);  // command icons
  EXPECT_GE(windows, 10);
  free_menu(root);
}
