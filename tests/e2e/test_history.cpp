// What the panel sees is kept: every value of a session goes to the history
// file under the server's address, and a lost link leaves a gap there.
#include "app/HXHistory.h"
#include "app/HXReconnect.h"
#include "e2e/E2EProgram.h"
#include "elements/HXOnOff.h"
#include "ui/HXWElement.h"
#include "history/HistoryStore.h"

namespace {

using e2e::WaitFor;

class History : public e2e::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    hx_set_reconnect_base_ms(50);
  }
  void TearDown() override {
    hxhistory::Stop();
    Session::TearDown();
    hx_set_reconnect_base_ms(1000);
  }
  // The "Kitchen" row's switch (parameter 6), while its window shows.
  static HXOnOff* Kitchen() {
    return e2e::Locked([]() -> HXOnOff* {
      for (GLWindow* w : GLWindow::GetWindowsArray())
        if (auto* row = dynamic_cast<HXWElement*>(w))
          if (row->GetListElement() && std::wstring(L"Kitchen") == row->GetListElement()->name &&
              row->GetPendingState() != GLWindow::kDestroyPending)
            return dynamic_cast<HXOnOff*>(row->GetControl());
      return nullptr;
    });
  }
  static bool KitchenOn(bool on) {
    return e2e::Locked([on] {
      HXOnOff* k = Kitchen();
      return k && k->GetValue() == on;
    });
  }
};

}  // namespace

TEST_F(History, ASessionsValuesAreKeptUnderItsServerWithAGapWhileTheLinkWasDown) {
  hxhistory::Start(work_);
  StartSim();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(OpenLightsWindow(menu).left, 0);
  ASSERT_TRUE(WaitFor([&] { return Kitchen() != nullptr; }));
  ASSERT_TRUE(sim_.Control("set 6 01"));
  ASSERT_TRUE(WaitFor([] { return KitchenOn(true); }));
  // The link drops; the shell reconnects by itself and reads the values again.
  ASSERT_TRUE(sim_.Control("drop all"));
  ASSERT_TRUE(WaitFor([] { return hxshell::TheShell().GetState() == hxshell::State::kReconnecting; }));
  ASSERT_TRUE(WaitFor([] { return hxshell::TheShell().GetState() == hxshell::State::kSession; }, 15000));
  ASSERT_TRUE(WaitFor([&] { return Kitchen() != nullptr; }));
  ASSERT_TRUE(sim_.Control("set 6 00"));
  ASSERT_TRUE(WaitFor([] { return KitchenOn(false); }));
  ASSERT_TRUE(hxhistory::Flush(10000));
  hxhistory::Stop();

  history::Store store;
  std::string error;
  ASSERT_TRUE(store.OpenForReading(work_ + hxhistory::kFileName, &error)) << error;
  const auto points = store.Points({Address(), 6, HXET_SWITCH}, 0, INT64_MAX);
  ASSERT_GE(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points.back().last, 0);
  bool sawOn = false;
  for (const auto& p : points) sawOn = sawOn || p.last == 1;
  EXPECT_TRUE(sawOn) << "the server's change to on was not kept";
  const auto info = store.SeriesOf(Address(), 6);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(info[0].step);
  // Two spans of the server, with the time the link was down between them.
  const auto spans = store.Spans(Address(), 0, INT64_MAX);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_LE(spans[0].end, spans[1].start);
  EXPECT_TRUE(store.Spans("demo", 0, INT64_MAX).empty());
}
