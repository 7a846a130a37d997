// Where the stage goes in a window: its logical size (the layout), the device
// pixels it is drawn at and its place, for windows of every shape and scale.
#include <gtest/gtest.h>

#include "gl/GLStage.h"

namespace {

struct Case {
  const char* what;
  int windowW, windowH;
  float s;
  int logicalW, logicalH;
  int deviceW, deviceH;
  int left;
};

TEST(StageGeometry, LaidOutForTheWindowAtTheScale) {
  const Case cases[] = {
      {"the designed window", 320, 480, 1.0f, 320, 480, 320, 480, 0},
      {"a tall window fills", 480, 800, 1.0f, 480, 800, 480, 800, 0},
      {"landscape: the whole window", 800, 480, 1.0f, 800, 480, 800, 480, 0},
      {"square: the same", 1000, 1000, 1.0f, 1000, 1000, 1000, 1000, 0},
      {"scale 2: the 320 x 480 layout at twice the pixels", 640, 960, 2.0f, 320, 480, 640, 960, 0},
      {"a 1080 x 1920 panel at 2.25: the big layout of 480 x 853", 1080, 1920, 2.25f, 480, 853, 1080, 1920, 0},
      {"landscape at scale 2", 1920, 1080, 2.0f, 960, 540, 1920, 1080, 0},
      {"too small for the scale: the minimum stage, drawn smaller", 640, 960, 3.0f, 320, 480, 640, 960, 0},
      {"smaller than the minimum at 1: 480 tall, drawn below 1", 300, 400, 1.0f, 360, 480, 300, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GLStageGeometry g = GLStageFor(c.windowW, c.windowH, c.s);
    ASSERT_TRUE(g.Valid());
    EXPECT_EQ(g.logicalWidth, c.logicalW);
    EXPECT_EQ(g.logicalHeight, c.logicalH);
    EXPECT_EQ(g.deviceWidth, c.deviceW);
    EXPECT_EQ(g.deviceHeight, c.deviceH);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, 0);
    // Never below the minimum.
    EXPECT_GE(g.logicalWidth, 320);
    EXPECT_GE(g.logicalHeight, 480);
    EXPECT_EQ(g.Fills(c.windowW, c.windowH), c.deviceW == c.windowW);
  }
}

TEST(StageGeometry, NothingForAnEmptyWindowOrANonsenseScale) {
  EXPECT_FALSE(GLStageFor(0, 0, 1.0f).Valid());
  EXPECT_FALSE(GLStageFor(800, 0, 1.0f).Valid());
  // A scale that is no number counts as 1.
  const GLStageGeometry g = GLStageFor(480, 800, -2.0f);
  EXPECT_EQ(g.logicalWidth, 480);
  EXPECT_EQ(g.logicalHeight, 800);
}

}  // namespace
