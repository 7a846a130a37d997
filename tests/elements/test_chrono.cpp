// The weekly program in a real window driven by injected pointer events: day
// tabs, dragging an hour's set-point, the unit setting, the one 673-byte block
// sent when the window closes, and server blocks that never overwrite an edit
// that has not been sent yet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "LampScene.h"
#include "elements/HXChrTDay.h"
#include "elements/HXChrTemp.h"
#include "elements/HXChrThermo.h"
#include "elements/HXSlider.h"
#include "elements/HXSwitch.h"

namespace {

using lamptest::Bytes;

// Builds a block as it travels: one on/off byte, then 7 x 24 floats in host byte order, 1 + 4 *
// 168 = 673 bytes. The floats start at offset 1 and are therefore unaligned, which is why they are
// copied with memcpy.
Bytes Block(bool on, float all) {
  Bytes b(HXChrProgram::kBlockSize);
  b[0] = on ? 1 : 0;
  for (int i = 0; i < HXChrProgram::kPoints; ++i) std::memcpy(&b[1 + 4 * i], &all, 4);
  return b;
}
// Hours run within days: day 2, hour 5 is point 53, at byte 213. Nothing is range-checked, so day
// must be 0 to 6 and hour 0 to 23.
void Put(Bytes& b, int day, int hour, float v) {
  std::memcpy(&b[1 + 4 * (day * 24 + hour)], &v, 4);
}
float Get(const Bytes& b, int day, int hour) {
  float v;
  std::memcpy(&v, &b[1 + 4 * (day * 24 + hour)], 4);
  return v;
}

// week_ points into the open window. After Close it must not be used until OpenWeek has set it
// again.
class Week : public lamptest::Scene {
 protected:
  void OpenWeek() {
    Open(lamptest::kWeek);
    week_ = Control<HXChrThermo>();
    ASSERT_NE(week_, nullptr);
    // Hour 23 is the last row the tests reach, so the hour rows must exist up to there.
    ASSERT_NE(week_->GetHour(23), nullptr);
  }
  void Day(int d) { ClickAt(At(week_->GetDay(d), week_->GetDay(d)->GetSize().x / 2)); }
  // Drags an hour's slider from its cursor to `x` (slider pixels); the
  // temperature it sets.
  float DragHour(int hour, int x) {
    // The press has to land on the cursor, since a press beside it edits nothing. The result is
    // worked out here from the slider's 5 to 35 range, in Celsius whatever unit is shown: half the
    // width gives 20.0.
    HXSlider* s = week_->GetHour(hour)->GetSlider();
    Drag(At(s, s->GrabLeft() + s->GrabWidth() / 2), At(s, x));
    return static_cast<float>(x) / s->GetSize().x * 30.0f + 5.0f;
  }
  HXChrThermo* week_ = nullptr;
};

TEST_F(Week, DayTabsSelectOneDayAtATime) {
  OpenWeek();
  Bytes b = Block(false, 19.0f);
  // A single differing hour shows that the rows are refilled from the selected day.
  Put(b, 2, 5, 23.5f);
  Server(lamptest::kWeekSid, b);
  Frames(2);
  EXPECT_TRUE(week_->GetDay(0)->GetSelected());
  EXPECT_EQ(week_->GetHour(5)->GetText(), L"19.0\u00b0C");
  Day(2);
  EXPECT_EQ(week_->GetSelectedDay(), 2);
  EXPECT_FALSE(week_->GetDay(0)->GetSelected());
  EXPECT_TRUE(week_->GetDay(2)->GetSelected());
  EXPECT_EQ(week_->GetHour(5)->GetText(), L"23.5\u00b0C");
  Day(2);  // already selected: nothing changes
  EXPECT_EQ(week_->GetSelectedDay(), 2);
  EXPECT_TRUE(week_->GetDay(2)->GetSelected());
  std::vector<std::wstring> labels;
  for (int d = 0; d < 7; ++d) labels.push_back(week_->GetDay(d)->GetLabel());
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"M", L"T", L"W", L"T", L"F", L"S", L"S"}));
  EXPECT_EQ(week_->GetHour(7)->GetIndex(), 7);
}

TEST_F(Week, AnEditIsKeptAcrossDaysAndLeavesOnceWhenTheWindowCloses) {
  OpenWeek();
  Server(lamptest::kWeekSid, Block(true, 20.0f));
  Frames(2);
  Day(1);  // Tuesday
  HXSlider* s = week_->GetHour(2)->GetSlider();
  // Three fifths of the width is about 23.0, clearly apart from the server's 20.0.
  const float t = DragHour(2, s->GetSize().x * 3 / 5);
  EXPECT_TRUE(link_.changes.empty()) << "nothing leaves while the window is open";
  EXPECT_NEAR(week_->GetHour(2)->GetTempVal(), t, 1e-4);
  Day(0);
  // The same hour on another day still has the server's value, so the edit belongs to its day
  // alone.
  EXPECT_NEAR(week_->GetHour(2)->GetTempVal(), 20.0f, 1e-4);
  Day(1);
  EXPECT_NEAR(week_->GetHour(2)->GetTempVal(), t, 1e-4);

  Close();
  const auto sent = Sent(lamptest::kWeekSid);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 673u);
  Bytes expected = Block(true, 20.0f);
  Put(expected, 1, 2, t);
  // This compares bytes, so DragHour's result must match the element's float bit for bit.
  // Reordering its arithmetic could fail here while the 1e-4 checks above still pass.
  EXPECT_EQ(sent[0], expected) << "exactly the edited value changed";
}

TEST_F(Week, ClosingWithoutAnEditSendsNothingAndTheSwitchIsAnEdit) {
  OpenWeek();
  // A tap beside an hour's cursor is not an edit.
  HXSlider* s = week_->GetHour(1)->GetSlider();
  // Picks the end of the slider away from the cursor: 5 pixels from the left if the cursor leaves
  // room there, otherwise 5 from the right.
  ClickAt(At(s, s->GrabLeft() > 40 ? 5 : s->GetSize().x - 5));
  Close();
  EXPECT_TRUE(link_.changes.empty());

  OpenWeek();
  HXSwitch* sw = week_->GetSwitch();
  ClickAt(At(sw, sw->GetSize().x / 2));
  Close();
  const auto sent = Sent(lamptest::kWeekSid);
  ASSERT_EQ(sent.size(), 1u);
  // No server block came in, so the window starts switched off with default temperatures, and the
  // click changes only the first byte.
  EXPECT_EQ(sent[0], Block(true, HXChrProgram::kDefault));
}

TEST_F(Week, FahrenheitIsShownAndCelsiusStored) {
  HXDEF::hxtemp_unit = 1;
  OpenWeek();
  Server(lamptest::kWeekSid, Block(true, 21.5f));
  Frames(2);
  // 21.5 * 9 / 5 + 32 = 70.7.
  EXPECT_EQ(week_->GetHour(0)->GetText(), L"70.7\u00b0F");
  EXPECT_EQ(week_->GetHour(23)->GetText(), L"70.7\u00b0F");
  EXPECT_TRUE(week_->GetSwitch()->GetValue());
  const float t = DragHour(0, week_->GetHour(0)->GetSlider()->GetSize().x / 2);
  Close();
  const auto sent = Sent(lamptest::kWeekSid);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NEAR(Get(sent[0], 0, 0), t, 1e-4) << "Celsius on the wire";
  // The tolerance covers halving an odd slider width in whole pixels.
  EXPECT_NEAR(t, 20.0f, 0.1f);
  HXDEF::hxtemp_unit = 0;
}

TEST_F(Week, AServerBlockDuringAnEditKeepsTheUnsentEdit) {
  OpenWeek();
  const float t = DragHour(3, week_->GetHour(3)->GetSlider()->GetSize().x / 4);
  Server(lamptest::kWeekSid, Block(false, 22.0f));
  Frames(2);
  EXPECT_NEAR(week_->GetHour(3)->GetTempVal(), t, 1e-4) << "the edit is not overwritten";
  EXPECT_NEAR(week_->GetHour(4)->GetTempVal(), 22.0f, 1e-4) << "the rest follows the server";
  Close();
  const auto sent = Sent(lamptest::kWeekSid);
  ASSERT_EQ(sent.size(), 1u);
  // The on/off byte was not edited, so it follows the server's block too; only day 0, hour 3
  // differs from it.
  Bytes expected = Block(false, 22.0f);
  Put(expected, 0, 3, t);
  EXPECT_EQ(sent[0], expected);
}

// Bad values are handled hour by hour: one of them does not reject the rest of the block, as hour
// 4 shows. The 20.0 expected at first is what the hours hold before any block is accepted.
TEST_F(Week, MalformedServerBlocksAreIgnoredOrBounded) {
  OpenWeek();
  Server(lamptest::kWeekSid, Bytes(672, 0));  // wrong size: ignored
  Frames(2);
  EXPECT_EQ(week_->GetHour(0)->GetText(), L"20.0\u00b0C");
  Bytes b = Block(true, 18.0f);
  Put(b, 0, 0, std::numeric_limits<float>::quiet_NaN());
  Put(b, 0, 1, std::numeric_limits<float>::infinity());
  Put(b, 0, 2, 1e30f);
  // Finite but below the slider's lower end of 5, so the text shows it while the slider stays at
  // (20 - 5) / 30 = 0.5.
  Put(b, 0, 3, 4.0f);
  Server(lamptest::kWeekSid, b);
  Frames(2);
  EXPECT_EQ(week_->GetHour(0)->GetText(), L"20.0\u00b0C") << "a NaN leaves the hour as it was";
  EXPECT_EQ(week_->GetHour(1)->GetText(), L"20.0\u00b0C");
  EXPECT_EQ(week_->GetHour(2)->GetText(), L"---\u00b0C") << "bounded text";
  EXPECT_EQ(week_->GetHour(3)->GetText(), L"4.0\u00b0C");
  EXPECT_NEAR(week_->GetHour(3)->GetSlider()->GetValue(), 0.5f, 1e-4) << "the slider stays where it was";
  EXPECT_EQ(week_->GetHour(4)->GetText(), L"18.0\u00b0C");
}

}  // namespace
