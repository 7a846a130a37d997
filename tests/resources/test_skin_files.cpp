// A build produces every skin file the program opens, in both layouts, and
// every picture decodes the way the program loads it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "model/HXDEF.h"
#include "tests/resources/SkinAtlas.h"

using skintest::Atlas;
using skintest::Res;

namespace {

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Names the program opens from the resource folder. The layout metrics give
// the six that switch with the stage size; the others are fixed names.
std::vector<std::string> NamedFiles() {
  std::vector<std::string> names = {"Helvetica.ttf",    "HelveticaBold.ttf", "keyboard.xml",
                                    "keyboard_gfx.xml", "keyboard.vpg",      "keyboard_gfx_big.xml",
                                    "keyboard_big.vpg", "menu_return.vpg",   "menu_return_big.vpg",
                                    "settings.vpg",     "settings_big.vpg",  "rgb.xml",
                                    "rgb.vpg",          "spectrum.vpg",      "oxa.vpg",
                                    "obrin.vpg",        "gray-button.vpg",   "dark-button.vpg",
                                    "fondo.vpg"};
  for (int h : {480, 800}) {
    HXDEF::hx_init(h == 480 ? 320 : 480, h);
    for (const char* n : {HXDEF::hxfuncxml, HXDEF::hxfuncgfx, HXDEF::hxwinxml, HXDEF::hxwingfx, HXDEF::hxmenu_icon_up,
                          HXDEF::hxmenu_icon_down})
      names.push_back(n);
  }
  return names;
}

}  // namespace

TEST(SkinFiles, EveryNamedFileIsBuiltInBothLayouts) {
  const std::vector<std::string> names = NamedFiles();
  // The large layout really has files of its own.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    EXPECT_GT(FileSize(Res(n)), 0) << "missing or empty in " << OXA_RESOURCES_DIR;
  }
}

TEST(SkinFiles, FontLicenceTravelsWithTheFonts) {
  EXPECT_GT(FileSize(Res("Fonts-LICENSE.txt")), 0);
}

TEST(SkinFiles, EveryPictureDecodesAsRgbaThroughVBitmap) {
  for (const std::string& n : NamedFiles()) {
    if (n.size() < 4 || n.compare(n.size() - 4, 4, ".vpg") != 0) continue;
    SCOPED_TRACE(n);
    Atlas a;
    ASSERT_TRUE(a.Load(n)) << "not a 32-bit picture VBitmap can decode";
    EXPECT_GT(a.W(), 0);
    EXPECT_GT(a.H(), 0);
    EXPECT_GT(a.VisiblePixels({0, 0, a.W(), a.H()}), 0) << "the picture is blank";
  }
}
