// Reference images of the RGB lamp and the weekly program, built twice like
// the other element references: on the 320 × 480 stage and on the tall
// panel's 480 × 800 stage (elements_big_tests). On both, the lamp's presets
// lie inside the element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LampScene.h"
#include "elements/HXChrThermo.h"
#include "elements/HXRGB.h"
#include "elements/HXRGBPreset.h"

namespace {

std::string Name(const char* what) {
  return std::string(what) + "_" + std::to_string(stagetest::kStageWidth) + "x" +
         std::to_string(stagetest::kStageHeight);
}

#if OXA_STAGE_HEIGHT > 640
#define LampLooks LampLooksTall
#endif

class LampLooks : public lamptest::Scene {};

TEST_F(LampLooks, RgbLampWithPresets) {
  Open(lamptest::kLamp);
  HXRGB* lamp = Control<HXRGB>();
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(lamp->GetPreset(11), nullptr);
  const unsigned char colours[][4] = {{255, 0, 0, 255},  {255, 160, 0, 255}, {240, 240, 240, 255},
                                      {0, 200, 80, 255}, {40, 90, 255, 255}, {160, 0, 255, 255}};
  for (int i = 0; i < 6; ++i) HXData::DispatchServerValue(10001 + i * 2, colours[i], 4);
  const unsigned char lampColour[4] = {255, 140, 40, 255};
  HXData::DispatchServerValue(lamptest::kLampSid, lampColour, 4);
  Frames(3);

  const GLRect r = lamp->GetScreenRect();
  for (int i = 0; i < HXRGB::kPresets; ++i) {
    SCOPED_TRACE(i);
    const GLRect p = lamp->GetPreset(i)->GetScreenRect();
    EXPECT_GE(p.left, r.left);
    EXPECT_LE(p.right, r.right) << "a preset reaches past the element";
  }
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("rgb_lamp"), Read()));
}

TEST_F(LampLooks, WeeklyProgramPage) {
  Open(lamptest::kWeek);
  HXChrThermo* week = Control<HXChrThermo>();
  ASSERT_NE(week, nullptr);
  std::vector<unsigned char> b(673);
  b[0] = 1;
  for (int i = 0; i < 168; ++i) {
    const int h = i % 24;
    const float t = h >= 7 && h < 22 ? 21.0f - (h % 3) * 0.5f : 16.5f;
    std::memcpy(&b[1 + 4 * i], &t, 4);
  }
  HXData::DispatchServerValue(lamptest::kWeekSid, b.data(), 673);
  Frames(3);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("chrono_week"), Read()));
}

}  // namespace
