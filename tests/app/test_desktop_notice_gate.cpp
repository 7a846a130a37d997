// How often notices reach the desktop: driven by the test's own clock.
#include <gtest/gtest.h>

#include "app/HXDesktopNoticeGate.h"

namespace {

using hxdesktop::NoticeGate;
using std::chrono::milliseconds;

NoticeGate::Item item(int severity, const wchar_t* text) {
  return NoticeGate::Item{severity, L"Server Info", text};
}

}  // namespace

TEST(DesktopNoticeGate, AFloodGoesOutAsTheFirstAndOneSummaryPerInterval) {
  NoticeGate gate(milliseconds(5000));
  const NoticeGate::Clock::time_point t0{};
  NoticeGate::Decision d = gate.Offer(item(0, L"first"), t0);
  ASSERT_TRUE(d.send);
  EXPECT_EQ(d.item.text, L"first");
  EXPECT_FALSE(d.armTimer);

  d = gate.Offer(item(0, L"second"), t0 + milliseconds(1000));
  EXPECT_FALSE(d.send);
  ASSERT_TRUE(d.armTimer);
  EXPECT_EQ(d.flushIn, milliseconds(4000)) << "due when the interval after the first has passed";
  for (int i = 0; i < 10; ++i) {
    d = gate.Offer(item(i == 3 ? 2 : 0, L"more"), t0 + milliseconds(1500 + i));
    EXPECT_FALSE(d.send);
    EXPECT_FALSE(d.armTimer) << "one timer at a time";
  }
  EXPECT_EQ(gate.Held(), 11u);
  d = gate.Flush(t0 + milliseconds(5000));
  ASSERT_TRUE(d.send);
  EXPECT_EQ(d.item.text, L"11 new notices");
  EXPECT_EQ(d.item.severity, 2) << "the summary is as urgent as the worst it holds";
  EXPECT_EQ(gate.Held(), 0u);

  // Within the interval after the summary: held again; a single held notice
  // goes out as itself.
  d = gate.Offer(item(1, L"late"), t0 + milliseconds(6000));
  EXPECT_FALSE(d.send);
  EXPECT_TRUE(d.armTimer);
  d = gate.Flush(t0 + milliseconds(10000));
  ASSERT_TRUE(d.send);
  EXPECT_EQ(d.item.text, L"late");
  EXPECT_EQ(d.item.severity, 1);
  EXPECT_FALSE(gate.Flush(t0 + milliseconds(20000)).send) << "nothing held, nothing sent";

  // Long after: at once again.
  d = gate.Offer(item(0, L"quiet"), t0 + milliseconds(30000));
  EXPECT_TRUE(d.send);
}
