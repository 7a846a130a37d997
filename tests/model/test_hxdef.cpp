// The layout metric table derived from the stage size.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "model/HXDEF.h"

namespace {

struct Metric {
  // Points at the HXDEF global itself, so a check reads whatever the last hx_init left there.
  const char* name;
  const int* value;
  int expected;
};

TEST(HxDefTest, WorkedValuesFor320x480) {
  // The sizes are globals shared by the whole test program and no fixture resets them, so a test
  // has to call hx_init for its own stage before reading any.
  HXDEF::hx_init(320, 480);
  using namespace HXDEF;
  // The window rows fit together: 52 + 266 = 318 and 2 + 476 = 478, which leaves 2 pixels free at
  // the right and at the bottom. Ten keys of 32 fill the 320 of the keyboard.
  const Metric table[] = {
      {"stage width", &hxstage_width, 320},
      {"stage height", &hxstage_height, 480},
      {"window width", &hxwindow_wsize, 266},
      {"window height", &hxwindow_hsize, 476},
      {"window left", &hxwindow_lpos, 52},
      {"window top", &hxwindow_tpos, 2},
      {"switch width", &hxswitch_width, 64},
      {"switch height", &hxswitch_height, 60},
      {"shutter width", &hxshutter_width, 126},
      {"shutter height", &hxshutter_height, 60},
      {"label width", &hxlabel_width, 126},
      {"label height", &hxlabel_height, 60},
      {"thermo width", &hxthermo_width, 142},
      {"thermo height", &hxthermo_height, 60},
      {"seeker width", &hxseeker_width, 94},
      {"slider width", &hxslider_width, 126},
      {"slider height", &hxslider_height, 60},
      {"scene width", &hxwinscene_width, 64},
      {"spectrum height", &hxrgb_spectrum_height, 128},
      {"rgb width", &hxrgb_width, 262},
      {"rgb height", &hxrgb_height, 419},
      {"drop-down width", &hxdropdown_width, 160},
      {"drop-down height", &hxdropdown_height, 20},
      {"settings width", &hxsettings_width, 312},
      {"settings height", &hxsettings_height, 250},
      {"keyboard width", &hxkeyboard_width, 320},
      {"keyboard height", &hxkeyboard_height, 200},
      {"key width", &hxkey_width, 32},
      {"key height", &hxkey_height, 48},
      {"login width", &hxlogin_width, 312},
      {"login height", &hxlogin_height, 250},
      {"title font", &hxwtitle_height, 14},
      {"bold font", &hxfontbold_height, 22},
      {"icon width", &hxicon_width, 100},
      {"icon height", &hxicon_height, 102},
  };
  for (const Metric& m : table) EXPECT_EQ(*m.value, m.expected) << m.name;
  EXPECT_STREQ(hxfuncxml, "func.xml");
  // Joining the two literals only compiles while OXA_VERSION is a string literal macro; next to
  // L"v" it becomes wide as well.
  EXPECT_EQ(std::wcscmp(hxversion, L"v" OXA_VERSION), 0);
}

struct BigCase {
  int height;
  bool big;
};

// 640 is still the normal layout; from 641 everything scales and the "_big"
// skin files are used.
TEST(HxDefTest, BigVariantStartsAbove640) {
  // The width is 420 in both rounds, so any difference between them comes from the one pixel of
  // height.
  for (const BigCase& c : {BigCase{640, false}, BigCase{641, true}}) {
    SCOPED_TRACE(c.height);
    HXDEF::hx_init(420, c.height);
    using namespace HXDEF;
    // Three groups of expected values. Most big ones are 1.5 times the normal ones, rounded down:
    // 49 gives 73.5, so 73. Fonts, thermo, seeker and shutter grow by 1.3: 142 gives 184.6, so
    // 184. Label width, window top and move threshold stay the same. The widths written as 420
    // minus something are what the margins leave over.
    const Metric table[] = {
        {"title font", &hxwtitle_height, c.big ? 18 : 14},
        {"bold font", &hxfontbold_height, c.big ? 28 : 22},
        {"func right", &hxfunc_right, c.big ? 6 : 4},
        {"drop-down height", &hxdropdown_height, c.big ? 30 : 20},
        {"settings height", &hxsettings_height, c.big ? 375 : 250},
        {"size left", &hxsize_left, c.big ? 73 : 49},
        {"icon width", &hxicon_width, c.big ? 150 : 100},
        {"icon height", &hxicon_height, c.big ? 153 : 102},
        {"window left", &hxwindow_lpos, c.big ? 78 : 52},
        {"window width", &hxwindow_wsize, c.big ? 420 - 78 - 4 : 420 - 54},
        {"rgb width", &hxrgb_width, c.big ? 420 - 86 : 420 - 58},
        {"spectrum width", &hxrgb_spectrum_width, 420 - 58},
        {"presets width", &hxrgb_presetsarea_width, 420 - 58},
        {"back strip", &hxmback_height, c.big ? 67 : 45},
        {"login height", &hxlogin_height, c.big ? 375 : 250},
        {"check box", &hxcheckbox_width, c.big ? 39 : 26},
        {"thermo width", &hxthermo_width, c.big ? 184 : 142},
        {"seeker width", &hxseeker_width, c.big ? 122 : 94},
        {"shutter width", &hxshutter_width, c.big ? 163 : 126},
        {"label width", &hxlabel_width, 126},
        {"window top", &hxwindow_tpos, 2},
        {"move threshold", &hxmove_threshold, 10},
    };
    for (const Metric& m : table) EXPECT_EQ(*m.value, m.expected) << m.name;
    // Built inside the loop, after hx_init, so that it picks up the file names chosen for this
    // height.
    const char* names[][2] = {
        {hxfuncxml, "func.xml"},
        {hxfuncgfx, "icons_func.vpg"},
        {hxwinxml, "win.xml"},
        {hxwingfx, "win_elements.vpg"},
        {hxmenu_icon_up, "icons_menu_up.vpg"},
        {hxmenu_icon_down, "icons_menu_down.vpg"},
    };
    for (auto& n : names) {
      std::string expected = n[1];
      // The suffix goes before the last dot: "win.xml" becomes "win_big.xml".
      if (c.big) expected.insert(expected.rfind('.'), "_big");
      EXPECT_EQ(std::string(n[0]), expected);
    }
    // The font file has no big variant, so its name is the same in both rounds.
    EXPECT_STREQ(hxfont, "Helvetica.ttf");
  }
}

// Below 320 shutters and labels follow the width; from 320 they are fixed.
TEST(HxDefTest, ShutterAndLabelWidthFollowNarrowStages) {
  struct Case {
    int width, height, shutter, label;
  } cases[] = {
      {240, 400, 94, 94},    // 0.39375 × 240 = 94.5
      {319, 480, 125, 125},  // 125.6
      {320, 480, 126, 126}, {800, 480, 126, 126},
      {240, 800, 122, 94},  // big: 94 × 1.3 = 122.2; labels keep the unscaled value
      {480, 800, 163, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    HXDEF::hx_init(c.width, c.height);
    EXPECT_EQ(HXDEF::hxshutter_width, c.shutter);
    EXPECT_EQ(HXDEF::hxlabel_width, c.label);
    // The slider follows the column with neither the cap at 320 nor the big factor: on 240 x 800
    // it is 94 while the shutter is 122, and on 480 x 800 it is 189 while the shutter is 163.
    EXPECT_EQ(HXDEF::hxslider_width, static_cast<int>(0.39375f * HXDEF::hxcolumn_width));
  }
}

// A landscape or square stage sizes its elements for a portrait column of
// its height; its windows take the rest of the width beside the strip, and
// are wide enough for two or more columns of portrait rows.
TEST(HxDefTest, WideStagesKeepAPortraitColumnAndWindowsTakeTheRest) {
  struct Case {
    // The expected column is the smaller of the width and two thirds of the height, rounded down:
    // 1280 x 800 gives 533, 350 x 900 keeps 350.
    int width, height, column, window, row;
  } cases[] = {
      {320, 480, 320, 266, 264},    {480, 800, 480, 398, 398},   {350, 900, 350, 268, 268},
      {800, 480, 320, 746, 264},    {1024, 600, 400, 970, 344},  {1280, 800, 533, 1198, 451},
      {1920, 1080, 720, 1838, 638}, {1000, 1000, 666, 918, 584},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    HXDEF::hx_init(c.width, c.height);
    EXPECT_EQ(HXDEF::hxstage_width, c.width);
    EXPECT_EQ(HXDEF::hxcolumn_width, c.column);
    // The window is the stage width less 54, or less 82 on stages taller than 640: 1024 - 54 =
    // 970, 1920 - 82 = 1838.
    EXPECT_EQ(HXDEF::hxwindow_wsize, c.window);
    // The row is taken from the column instead, less 56 or 82: 400 - 56 = 344, 720 - 82 = 638.
    EXPECT_EQ(HXDEF::hxrow_min_width, c.row);
    EXPECT_EQ(HXDEF::hxswitch_width, static_cast<int>(0.2f * c.column));
    EXPECT_EQ(HXDEF::hxkeyboard_width, c.column);
    EXPECT_LE(HXDEF::hxsettings_width, c.column);
  }
}

// A second call recomputes instead of scaling the big rows again.
TEST(HxDefTest, RecomputingDoesNotCompoundTheBigScaling) {
  HXDEF::hx_init(480, 800);
  HXDEF::hx_init(480, 800);
  // Scaling the already scaled value again would give 225 here, and 117 for the window position
  // below.
  EXPECT_EQ(HXDEF::hxicon_width, 150);
  EXPECT_EQ(HXDEF::hxwindow_lpos, 78);
  // Going back to a normal stage must also undo the scaling and the choice of skin file.
  HXDEF::hx_init(320, 480);
  EXPECT_EQ(HXDEF::hxicon_width, 100);
  EXPECT_STREQ(HXDEF::hxwinxml, "win.xml");
}

}  // namespace

// A wall panel's taller title bars: the login window still fits above the
// keyboard, and the settings window on the stage, on the 7-inch panel's
// stages (portrait and landscape) and a tall one.
TEST(HxDefTest, WallWindowsStayOnTheStage) {
  using namespace HXDEF;
  struct Case {
    int w, h;
  } cases[] = {{320, 480}, {820, 480}, {640, 960}};
  for (const Case& c : cases) {
    // Set before hx_init, which derives the sizes.
    hxtouch_min = 49;
    hx_init(c.w, c.h);
    EXPECT_LE(hxlogin_height + hxkeyboard_height, c.h) << c.w << "x" << c.h;
    // 250 is the login height of the plain 320 x 480 layout, so the window may not be made to fit
    // by shrinking below it.
    EXPECT_GE(hxlogin_height, 250) << c.w << "x" << c.h;
    EXPECT_LE(hxsettings_height, c.h) << c.w << "x" << c.h;
    // EXPECT failures don't leave the test, so this reset is reached even then; an ASSERT above
    // would leave 49 behind for later tests.
    hxtouch_min = 0;
  }
  // Clearing hxtouch_min doesn't change sizes already computed, so they are derived once more
  // without it.
  hx_init(320, 480);
}
