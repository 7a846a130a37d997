/*
 * Two tables drive the checks. One feeds texts to ParseReading and compares the number and unit it
 * splits off; the other feeds raw element bytes to SampleOf and compares the kind and value chosen
 * from type, size and content. The unit and text a sample carries are checked separately after the
 * second table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "history/HistorySample.h"

using history::ParseReading;
using history::SampleKind;
using history::SampleOf;

TEST(HistorySample, ReadingsAndTexts) {
  struct Case {
    const char* text;
    bool reading;
    double value;
    const char* unit;
  } cases[] = {
      {"21.3 °C", true, 21.3, "°C"},
      {"1.20 kW", true, 1.2, "kW"},
      {"48 %", true, 48, "%"},
      {"-4,5 °C", true, -4.5, "°C"},
      {"7", true, 7, ""},
      {"  12.5km/h ", true, 12.5, "km/h"},
      {"12:30", false, 0, ""},
      {"open", false, 0, ""},
      {"3 of 4", false, 0, ""},
      {"", false, 0, ""},
      {"-", false, 0, ""},
      {"5 averyveryverylongunit", false, 0, ""},
  };
  for (const Case& c : cases) {
    // Both outputs start at values that no accepted row expects, so a call that returns true
    // without filling them fails below.
    double v = -1;
    std::string unit = "x";
    EXPECT_EQ(ParseReading(c.text, v, unit), c.reading) << c.text;
    if (c.reading) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
      EXPECT_EQ(unit, c.unit) << c.text;
    }
  }
}

TEST(HistorySample, EachKindGivesItsSample) {
  const unsigned char on = 1;
  const float level = 0.75f;
  unsigned char levelBytes[4];
  std::memcpy(levelBytes, &level, 4);
  const char reading[] = "21.5 °C";
  const char text[] = "window open";
  struct Case {
    HXELEMENTTYPE type;
    const void* data;
    long size;
    SampleKind kind;
    double value;
  } cases[] = {
      {HXET_SWITCH, &on, 1, SampleKind::Step, 1},
      {HXET_LABELINFO, &on, 1, SampleKind::Step, 1},
      {HXET_SLIDER, levelBytes, 4, SampleKind::Number, 0.75},
      {HXET_THERMO, levelBytes, 2, SampleKind::None, 0},  // too short for a float
      {HXET_INFO, reading, sizeof reading, SampleKind::Number, 21.5},
      {HXET_INFO, text, sizeof text, SampleKind::Text, 0},
      {HXET_SCENE, &on, 1, SampleKind::None, 0},  // a command, not a value
      {HXET_CAMERA, text, sizeof text, SampleKind::None, 0},
      {HXET_SWITCH, nullptr, 0, SampleKind::None, 0},
  };
  for (const Case& c : cases) {
    const history::Sample s = SampleOf(c.type, c.data, c.size);
    EXPECT_EQ(s.kind, c.kind) << c.type;
    // For None and Text rows the value column is only filler, so it is not compared.
    if (c.kind == SampleKind::Number || c.kind == SampleKind::Step) {
      EXPECT_DOUBLE_EQ(s.value, c.value) << c.type;
    }
  }
  // sizeof counts the closing NUL, so the bytes handed over include it, yet the unit and the text
  // must come out without it.
  EXPECT_EQ(SampleOf(HXET_INFO, reading, sizeof reading).unit, "°C");
  EXPECT_EQ(SampleOf(HXET_INFO, text, sizeof text).text, "window open");
}
