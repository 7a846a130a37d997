// Where the program's window opens and how big: the command line's --size,
// then the remembered geometry, then the window resource, then 320 x 480 at
// the scale; the stage's scale from the options, the settings or the monitor.
#include <gtest/gtest.h>

#include <climits>

#include "app/CommandLine.h"
#include "app/HXStagePlace.h"
#include "app/RasterStage.h"
#include "model/SettingsFile.h"
#include "platform/PlatformWindow.h"

namespace {

TEST(WindowPlace, WhichSizeWins) {
  struct Case {
    const char* what;
    int sizeW, sizeH;  // --size (0: not given)
    bool remembered;   // settings with geometry 700 x 900 at 40, 50 on "DP-1"
    int resourceW, resourceH;
    float scale;
    int w, h;
    bool placed;  // a position is given (else the window system places it)
  } cases[] = {
      {"nothing: 320 x 480 at the scale", 0, 0, false, 320, 480, 1.0f, 320, 480, false},
      {"nothing, HiDPI", 0, 0, false, 320, 480, 2.0f, 640, 960, false},
      {"the window resource, at the scale", 0, 0, false, 480, 800, 1.5f, 720, 1200, false},
      {"remembered beats the resource", 0, 0, true, 480, 800, 2.0f, 700, 900, true},
      {"--size beats everything, the place stays", 1000, 600, true, 480, 800, 2.0f, 1000, 600, true},
      {"--size alone", 640, 960, false, 320, 480, 2.0f, 640, 960, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HXCommandLine options;
    options.width = c.sizeW;
    options.height = c.sizeH;
    HXSettings st;
    if (c.remembered) {
      st.has_geometry = true;
      st.win_x = 40;
      st.win_y = 50;
      st.win_width = 700;
      st.win_height = 900;
      st.win_monitor = "DP-1";
    }
    RasterStage resource;
    resource.width = c.resourceW;
    resource.height = c.resourceH;
    const PlatformWindowPlace p = hx_window_place(options, st, resource, c.scale);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    if (c.placed) {
      EXPECT_EQ(p.x, 40);
      EXPECT_EQ(p.y, 50);
      EXPECT_EQ(p.monitor, "DP-1");
    } else {
      EXPECT_EQ(p.x, INT_MIN);
      EXPECT_EQ(p.y, INT_MIN);
    }
    EXPECT_FALSE(p.fullScreen);
  }
}

TEST(WindowPlace, FullScreenFromTheCommandLineOrTheSettings) {
  RasterStage resource;
  for (const bool option : {false, true})
    for (const bool setting : {false, true}) {
      HXCommandLine o;
      o.fullscreen = option;
      HXSettings st;
      st.fullscreen = setting;
      EXPECT_EQ(hx_window_place(o, st, resource, 1.0f).fullScreen, option || setting);
    }
}

TEST(StageScale, OptionsThenSettingsThenTheMonitor) {
  EXPECT_FLOAT_EQ(hx_stage_scale_for(2.0f, 150, 1.25f), 2.0f);
  EXPECT_FLOAT_EQ(hx_stage_scale_for(0.0f, 150, 1.25f), 1.5f);
  EXPECT_FLOAT_EQ(hx_stage_scale_for(0.0f, 0, 1.25f), 1.25f);
  EXPECT_FLOAT_EQ(hx_stage_scale_for(0.0f, 0, 0.0f), 1.0f);   // no monitor answer
  EXPECT_FLOAT_EQ(hx_stage_scale_for(40.0f, 0, 1.0f), 4.0f);  // bounded
  // The pictures drawn for it, and the steps Ctrl with plus and minus take.
  EXPECT_EQ(hx_picture_density(1.0f), 1);
  EXPECT_EQ(hx_picture_density(1.25f), 2);
  EXPECT_EQ(hx_picture_density(2.0f), 2);
  EXPECT_EQ(hx_picture_density(2.25f), 2);
  EXPECT_EQ(hx_picture_density(3.0f), 3);
  EXPECT_FLOAT_EQ(hx_stage_zoom_step(1.0f, true), 1.25f);
  EXPECT_FLOAT_EQ(hx_stage_zoom_step(1.1f, true), 1.25f);
  EXPECT_FLOAT_EQ(hx_stage_zoom_step(2.0f, true), 3.0f);
  EXPECT_FLOAT_EQ(hx_stage_zoom_step(3.0f, true), 3.0f);
  EXPECT_FLOAT_EQ(hx_stage_zoom_step(2.0f, false), 1.5f);
  EXPECT_FLOAT_EQ(hx_stage_zoom_step(1.0f, false), 1.0f);
}

}  // namespace

// "Follow the screen": a 96-dpi desk monitor keeps scale 1; a denser one
// gets its density over 96 in quarter steps; a monitor that gives no size
// stands on its content scale. On a wall the smallest touch target reaches
// 9 mm and the row text 3 mm at the monitor's density.
TEST(FollowScreen, DeskAndWallScalesFromTheMonitorsDensity) {
  struct Case {
    const char* what;
    float contentScale, dpi;
    bool wall;
    float expected;
  } cases[] = {
      {"96-dpi desk monitor", 1.0f, 96.0f, false, 1.0f},
      {"92-dpi desk monitor: never below 1", 1.0f, 92.0f, false, 1.0f},
      {"144-dpi laptop", 1.0f, 144.0f, false, 1.5f},
      {"192-dpi HiDPI", 2.0f, 192.0f, false, 2.0f},
      {"no size: the content scale", 1.25f, 0.0f, false, 1.25f},
      {"96-dpi on a wall", 1.0f, 96.0f, true, 1.5f},
      {"7-inch 1024x600 panel (170 dpi) on a wall", 1.0f, 170.0f, true, 2.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float s = hx_follow_screen_scale(c.contentScale, c.dpi, c.wall);
    EXPECT_FLOAT_EQ(s, c.expected);
    if (c.wall) {
      const float density = c.dpi > 0 ? c.dpi : 96.0f * c.contentScale;
      EXPECT_GE(kSmallestTargetPx * s * 25.4f / density, kWallTargetMm);
      EXPECT_GE(kRowTextPx * s * 25.4f / density, kWallTextMm);
    }
  }
}

// What a window gives at each distance: the scale its stage gets (following
// the screen, capped by the 320 x 480 minimum stage, or the user's own), and
// the least touch target and row text in millimetres. A wall panel whose
// scale is capped grows its targets and text instead; a desk, a 96-dpi
// monitor at scale 1 and a chosen scale stay as they were.
TEST(TouchSizes, ScaleAndMillimetresForEachMonitorAndDistance) {
  struct Case {
    const char* what;
    float dpi;
    int w, h;
    bool wall;
    float chosen;
    float scale;             // the stage's scale
    float targetMm, textMm;  // expected, +-0.1 mm
  } cases[] = {
      {"96-dpi monitor, desk", 96.0f, 320, 480, false, 0.0f, 1.0f, 6.35f, 3.70f},
      {"96-dpi monitor, wall", 96.0f, 480, 720, true, 0.0f, 1.5f, 9.53f, 5.56f},
      {"24-inch 1920x1080 (92 dpi), desk", 92.0f, 1920, 1080, false, 0.0f, 1.0f, 6.63f, 3.87f},
      {"24-inch 1920x1080 (92 dpi), wall", 92.0f, 1920, 1080, true, 0.0f, 1.5f, 9.94f, 5.80f},
      {"10-inch 1280x800 (151 dpi), desk", 151.0f, 1280, 800, false, 0.0f, 1.5f, 6.06f, 3.53f},
      {"10-inch 1280x800 (151 dpi), wall: capped at 800/480", 151.0f, 1280, 800, true, 0.0f, 1.6667f, 9.25f, 3.93f},
      {"7-inch 1024x600 (170 dpi), desk", 170.0f, 1024, 600, false, 0.0f, 1.25f, 4.48f, 2.61f},
      {"7-inch 1024x600 (170 dpi), wall: capped at 600/480", 170.0f, 1024, 600, true, 0.0f, 1.25f, 9.15f, 3.18f},
      {"7-inch panel, wall, --scale 1: the user's scale", 170.0f, 1024, 600, true, 1.0f, 1.0f, 3.59f, 2.09f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HXTouchSizes t = hx_touch_sizes(c.dpi, 1.0f, c.wall, c.chosen, c.w, c.h);
    EXPECT_NEAR(t.scale, c.scale, 0.001f);
    EXPECT_NEAR(t.targetMm, c.targetMm, 0.1f);
    EXPECT_NEAR(t.textMm, c.textMm, 0.1f);
    if (c.wall && c.chosen == 0.0f) {
      EXPECT_GE(t.targetMm, kWallTargetMm - 0.01f);
      EXPECT_GE(t.textMm, kWallTextMm - 0.01f);
    }
  }
}
