// A panel that sleeps, logged in to oxa-sim: after its idle time the panel
// dims by lowering a backlight (a folder of the test's own); a press on a
// control while it is dimmed only wakes it and sends nothing to the server,
// the next press acts; a server notice wakes it too.
#include <fstream>

#include "app/HXIdleRunner.h"
#include "app/HXIOWorker.h"
#include "e2e/BacklightFolder.h"
#include "e2e/E2EProgram.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

using e2e::ReadBacklightValue;

class IdlePanel : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    if (HasFatalFailure()) return;
    device_ = e2e::MakeBacklightDevice(work_);
    ASSERT_TRUE(std::filesystem::exists(device_ + "brightness"));
  }
  void TearDown() override {
    runOnDisplay([] { hx_idle_stop(); });
    Session::TearDown();
  }
  void runOnDisplay(std::function<void()> job) { EXPECT_TRUE(e2e::RunOnDisplay(std::move(job))); }
  void StartIdle(int dimAfter) {
    HXIdleTimes t;
    t.dimAfter = dimAfter;
    t.dimPercent = 40;
    const std::string folder = work_ + "backlight";
    runOnDisplay([t, folder, this] { hx_idle_start(t, folder, Ev()); });
  }
  int Brightness() {
    EXPECT_TRUE(hxio::Drain(5000));
    return ReadBacklightValue(device_ + "brightness");
  }
  bool WaitStep(HXIdleStep s) {
    return WaitFor([&] { return hx_idle_current() == s; }, 10000);
  }
  std::string device_;
};

}  // namespace

TEST_F(IdlePanel, APressWhileDimmedOnlyWakesAndANoticeWakesToo) {
  StartSim();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  StartIdle(1);
  ASSERT_TRUE(WaitStep(HXIdleStep::kDim));
  EXPECT_EQ(Brightness(), 80) << "dim lowers the backlight to 40 % of what it was";

  // The "All off" command icon, pressed while dimmed: the panel wakes, the
  // server hears nothing.
  const size_t mark = sim_.LineCount();
  BiInt at = e2e::Locked([&] { return e2e::IconPoint(menu, 1); });
  ASSERT_GE(at.x, 0);
  Click(at.x, at.y);
  EXPECT_EQ(hx_idle_current(), HXIdleStep::kAwake);
  EXPECT_EQ(Brightness(), 200) << "waking gives the backlight back";
  // Awake, the same press acts: its change is the first to reach the server.
  ASSERT_TRUE(ClickIcon(menu, 1));
  ASSERT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=9 value=01", 8000, mark), 0);
  int sent = 0;
  const std::vector<std::string> lines = sim_.Lines();
  for (size_t i = mark; i < lines.size(); ++i)
    if (lines[i].find("parameter-change") != std::string::npos) ++sent;
  EXPECT_EQ(sent, 1) << "the press that woke the panel reached the icon";

  // Dimmed again, a notice from the server wakes it.
  ASSERT_TRUE(WaitStep(HXIdleStep::kDim));
  sim_.Control("info 0 the doorbell rang");
  EXPECT_TRUE(WaitStep(HXIdleStep::kAwake)) << "a server notice did not wake the panel";
  EXPECT_EQ(Brightness(), 200);
}
