// A switch row against oxa-sim on loopback through the real session client: the
// click goes out as command 8 with the sid and the toggled byte ("rev" honoured),
// the server's echo clears the pending mark, and a value the server sets changes
// what the switch shows. Server values arrive on the client's receive thread
// while this thread draws frames and injects input.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "elements/HXElementKinds.h"
#include "elements/HXSwitch.h"
#include "net/obrBrekClient.h"
#include "support/OxaSimProcess.h"
#include "support/Waits.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/UiScene.h"

namespace {

class SwitchOnServer : public uitest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    ASSERT_TRUE(sim_.Start({OXA_TEST_DATA_DIR "/net/users.txt"}));
    // The value handlers go in before the receive thread starts reading them.
    HXData::SetNetClient(&client_);
    ASSERT_TRUE(client_.Connect("alice", "wonderland", "127.0.0.1", sim_.Port()));
    hx_register_elements();
    ASSERT_NE(Build("home.xml"), nullptr);
    win_ = new HXWindow(FindWindow(100), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                        HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(2);
  }
  void TearDown() override {
    HXData::SetNetClient(nullptr);
    Scene::TearDown();
    client_.Close();
  }
  // Draws frames until `done` holds (at most five seconds).
  template <class F>
  bool FramesUntil(F done) {
    return testwait::Eventually(
        [&] {
          Frame();
          return done();
        },
        std::chrono::seconds(5));
  }
  HXWElement* Row(int i) { return win_->GetList()->GetRow(i); }
  void ClickControl(int i) {
    const GLRect r = Row(i)->GetControl()->GetScreenRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  OxaSimProcess sim_;
  obrin::obrBrekClient client_;
  HXWindow* win_ = nullptr;
};

TEST_F(SwitchOnServer, ClickSendsCommandEightAndTheEchoClearsPending) {
  struct Case {
    int row, sid;
    const char* value;
  } cases[] = {
      {0, 501, "01"},  // plain switch: off → on
      {1, 502, "01"},  // "rev": shown on at value 0, the click still sends the toggled value 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ClickControl(c.row);
    EXPECT_GE(sim_.WaitForLine("cmd=8 parameter-change sid=" + std::to_string(c.sid) + " value=" + c.value), 0);
    EXPECT_TRUE(FramesUntil([&] { return !Row(c.row)->Pending(); })) << "no echo from the server";
    EXPECT_TRUE(dynamic_cast<HXSwitch*>(Row(c.row)->GetControl())->GetValue());
  }
}

TEST_F(SwitchOnServer, ValueSetByTheServerChangesTheSwitch) {
  auto* sw = dynamic_cast<HXSwitch*>(Row(0)->GetControl());
  ASSERT_NE(sw, nullptr);
  sim_.Control("set 501 01");
  EXPECT_TRUE(FramesUntil([&] { return sw->GetValue(); }));
  sim_.Control("set 501 00");
  EXPECT_TRUE(FramesUntil([&] { return !sw->GetValue(); }));
  EXPECT_FALSE(Row(0)->Pending());
}

}  // namespace
