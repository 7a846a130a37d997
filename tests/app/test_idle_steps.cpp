// The idle steps as a decision: which step a time untouched gives, when the
// next one comes, and the night's earlier screensaver and lower dim level.
#include <gtest/gtest.h>

#include "app/HXIdle.h"

namespace {

HXIdleTimes times(int dim, int saver, int off) {
  HXIdleTimes t;
  t.dimAfter = dim;
  t.saverAfter = saver;
  t.offAfter = off;
  return t;
}

TEST(IdleSteps, StepAndNextChangeFollowTheTimes) {
  struct Case {
    HXIdleTimes t;
    int64_t idleMs;
    HXIdleStep step;
    int64_t next;  // ms to the next step, -1 never
  } cases[] = {
      {times(10, 20, 30), 0, HXIdleStep::kAwake, 10000},
      {times(10, 20, 30), 9999, HXIdleStep::kAwake, 1},
      {times(10, 20, 30), 10000, HXIdleStep::kDim, 10000},
      {times(10, 20, 30), 25000, HXIdleStep::kSaver, 5000},
      {times(10, 20, 30), 30000, HXIdleStep::kOff, -1},
      {times(10, 20, 30), 3600000, HXIdleStep::kOff, -1},
      // 0 is never: the other steps keep their times.
      {times(0, 0, 0), 999999, HXIdleStep::kAwake, -1},
      {times(0, 20, 0), 5000, HXIdleStep::kAwake, 15000},
      {times(0, 20, 0), 20000, HXIdleStep::kSaver, -1},
      {times(10, 0, 30), 15000, HXIdleStep::kDim, 15000},
      {times(10, 0, 30), 30000, HXIdleStep::kOff, -1},
      // A step not after the one before it is left out.
      {times(30, 20, 40), 25000, HXIdleStep::kAwake, 5000},
      {times(30, 20, 40), 35000, HXIdleStep::kDim, 5000},
      {times(10, 10, 0), 12000, HXIdleStep::kDim, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t.dimAfter << "/" << c.t.saverAfter << "/" << c.t.offAfter << " at "
                                    << c.idleMs);
    EXPECT_EQ(hx_idle_step(c.t, c.idleMs, false), c.step);
    EXPECT_EQ(hx_idle_next_change(c.t, c.idleMs, false), c.next);
  }
}

TEST(IdleSteps, NightDimsLowerAndShowsTheClockSooner) {
  HXIdleTimes t = times(10, 60, 120);
  t.nightFrom = 22 * 60;
  t.nightTo = 6 * 60;  // across midnight
  t.nightSaverAfter = 20;
  t.dimPercent = 40;
  t.nightDimPercent = 10;
  struct Case {
    int minute;
    bool night;
  } spans[] = {{21 * 60 + 59, false}, {22 * 60, true}, {0, true},
               {5 * 60 + 59, true},   {6 * 60, false}, {12 * 60, false}};
  for (const Case& c : spans) EXPECT_EQ(hx_idle_is_night(t, c.minute), c.night) << c.minute;

  EXPECT_EQ(hx_idle_step(t, 30000, false), HXIdleStep::kDim);
  EXPECT_EQ(hx_idle_step(t, 30000, true), HXIdleStep::kSaver);
  EXPECT_EQ(hx_idle_brightness(t, HXIdleStep::kDim, false), 40);
  EXPECT_EQ(hx_idle_brightness(t, HXIdleStep::kDim, true), 10);
  EXPECT_EQ(hx_idle_brightness(t, HXIdleStep::kAwake, true), 100);
  EXPECT_EQ(hx_idle_brightness(t, HXIdleStep::kOff, false), 0);

  HXIdleTimes day = t;
  day.nightFrom = 8 * 60;
  day.nightTo = 8 * 60;  // equal: no night at all
  EXPECT_FALSE(hx_idle_is_night(day, 8 * 60));
}

}  // namespace

#include "app/HXIdleOptions.h"
#include "model/SettingsFile.h"

namespace {

// The idle elements written among the settings' other kept elements: one of
// the same name is replaced in place, the others stay as they were; the
// watched parameters are read from a list with stray words left out.
TEST(IdleSettings, ElementsAreReplacedInPlaceAndTheWatchListRead) {
  HXSettings st;
  st.unknown_tags = "<later>x</later>\r\n<idle_dim_after>60</idle_dim_after>\r\n<kiosk>true</kiosk>\r\n";
  hx_settings_set_element(st, "idle_dim_after", "10");
  hx_settings_set_element(st, "idle_home_after", "30");
  EXPECT_EQ(st.unknown_tags,
            "<later>x</later>\r\n<idle_dim_after>10</idle_dim_after>\r\n<kiosk>true</kiosk>\r\n"
            "<idle_home_after>30</idle_home_after>\r\n");
  EXPECT_EQ(hx_settings_element(st, "idle_dim_after"), "10");
  EXPECT_EQ(hx_settings_element(st, "idle_missing"), "");

  struct Case {
    const char* list;
    std::vector<int> sids;
  } cases[] = {
      {"42", {42}},
      {"41, 42;43", {41, 42, 43}},
      {"doorbell 7 -3 1234567890 8", {7, 8}},
      {"", {}},
  };
  for (const Case& c : cases) {
    HXSettings s;
    hx_settings_set_element(s, "idle_wake_on", c.list);
    EXPECT_EQ(hx_idle_wake_sids(s), c.sids) << c.list;
  }
}

}  // namespace
