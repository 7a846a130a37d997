// Information, choice and password elements against oxa-sim on loopback
// through the real session client: a choice, a scene and a protected switch
// reach the server as command 8 with the exact bytes, and values set in the
// server show in the indicators. Server values arrive on the client's receive
// thread while this thread draws frames and injects input.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ElementScene.h"
#include "elements/HXButton.h"
#include "elements/HXComboBox.h"
#include "elements/HXComboScroll.h"
#include "elements/HXComboWin.h"
#include "elements/HXDropDown.h"
#include "elements/HXGfxInfo.h"
#include "elements/HXLabel.h"
#include "elements/HXLabelInfo.h"
#include "elements/HXPswForm.h"
#include "elements/HXPswSwitch.h"
#include "elements/HXPswWindow.h"
#include "elements/HXScene.h"
#include "net/obrBrekClient.h"
#include "support/OxaSimProcess.h"
#include "support/Waits.h"

namespace {

class OnServer : public elementtest::ElementScene {
 protected:
  OnServer() : ElementScene(100) {}
  void SetUp() override {
    uitest::Scene::SetUp();
    if (HasFatalFailure()) return;
    clock_.Install();
    ASSERT_TRUE(sim_.Start({OXA_TEST_DATA_DIR "/net/users.txt"}));
    ASSERT_TRUE(client_.Connect("alice", "wonderland", "127.0.0.1", sim_.Port()));
    HXData::SetNetClient(&client_);
    hx_register_elements();
    ASSERT_NE(Build("choices.xml"), nullptr);
  }
  void TearDown() override {
    HXData::SetNetClient(nullptr);
    ElementScene::TearDown();
    client_.Close();
  }
  void Show(int iid) {
    if (win_) win_->Destroy();
    Frame();
    windowIid_ = iid;
    Open();
  }
  // Draws frames until `done` holds (at most five seconds): this thread is
  // the display thread, so every poll draws one frame.
  template <class F>
  bool FramesUntil(F done) {
    return testwait::Eventually(
        [&] {
          Frame();
          return done();
        },
        std::chrono::seconds(5), std::chrono::milliseconds(10));
  }
  bool Sent(int sid, const char* hex) {
    return sim_.WaitForLine("cmd=8 parameter-change sid=" + std::to_string(sid) + " value=" + hex, 5000, mark_) >= 0;
  }
  void Mark() { mark_ = sim_.LineCount(); }

  OxaSimProcess sim_;
  obrin::obrBrekClient client_;
  size_t mark_ = 0;
};

TEST_F(OnServer, IndicatorValuesSetInTheServerShow) {
  // Set before the window exists: the label takes it at construction.
  sim_.Control("set 801 32312e3520c2b043");  // "21.5 °C" without a zero
  Show(100);
  auto* label = Control<HXLabel>(0);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(FramesUntil([&] { return label->GetText() == L"21.5 \u00b0C"; }))
      << std::string(label->GetText().begin(), label->GetText().end());
  sim_.Control("set 801 e282ac20332c323000");  // "€ 3,20" and its zero
  EXPECT_TRUE(FramesUntil([&] { return label->GetText() == L"\u20ac 3,20"; }));
  sim_.Control("set 802 01");
  EXPECT_TRUE(FramesUntil([&] { return Control<HXGfxInfo>(1)->GetState(); }));
  sim_.Control("set 803 05");
  EXPECT_TRUE(FramesUntil([&] { return Control<HXLabelInfo>(2)->GetState(); }));
  sim_.Control("set 803 00");
  EXPECT_TRUE(FramesUntil([&] { return !Control<HXLabelInfo>(2)->GetState(); }));
}

TEST_F(OnServer, ChoiceAndSceneReachTheServerWithTheirBytes) {
  Show(200);
  HXComboBox* c = Control<HXDropDown>(0)->GetCombo();
  ASSERT_NE(c, nullptr);
  Mark();
  ClickAt(Centre(c));
  Frame();
  HXComboWin* w = c->GetPopup();
  ASSERT_NE(w, nullptr);
  Advance(HXDEF::hxanim_time, 8);
  const GLRect r = w->GetList()->GetScreenRect();
  const int row = w->GetList()->GetRowHeight();
  ClickAt(BiInt((r.left + r.right) / 2, r.top + 2 * row + row / 2));  // "Eco", after "Day;Night"
  EXPECT_TRUE(Sent(811, "02"));
  Advance(HXDEF::hxanim_time, 8);

  Mark();
  const BiInt scene = Centre(Control<HXScene>(2));
  ClickAt(scene);
  EXPECT_TRUE(Sent(813, "01"));
  Mark();
  ClickAt(scene);  // again: forced, although the value is 1 already
  EXPECT_TRUE(Sent(813, "01"));

  // The server's choice shows in the read-only drop-down.
  sim_.Control("set 812 01");
  HXComboBox* ro = Control<HXDropDown>(1)->GetCombo();
  EXPECT_TRUE(FramesUntil([&] { return ro->GetShownText() == L"TV"; }));
}

TEST_F(OnServer, ProtectedSwitchSendsOnlyAfterTheRightPassword) {
  Show(300);
  auto* s = Control<HXPswSwitch>(0);
  ASSERT_NE(s, nullptr);
  Mark();
  ClickAt(Centre(s));
  Frames(3);
  auto forms = Live<HXPswForm>();
  ASSERT_EQ(forms.size(), 1u);
  for (wchar_t ch : std::wstring(L"Op3n\u20ac")) Key(0, ch);
  ClickAt(Centre(forms[0]->GetPswWindow()->GetOk()));
  EXPECT_TRUE(Sent(821, "01"));
  EXPECT_TRUE(FramesUntil([&] { return !Row(0)->Pending(); })) << "no echo from the server";
}

// Label values from the receive thread while this thread opens, draws and
// closes the window again and again: the text is kept under the element's own
// lock and laid out by the drawing thread (TSan watches).
TEST_F(OnServer, LabelValuesWhileTheWindowComesAndGoes) {
  // The feeder sends the next value once the server has taken the last one
  // (its log shows the control line): a steady stream the server keeps up
  // with, paced by the server itself.
  std::atomic<bool> stop{false};
  std::atomic<int> taken{0};
  std::thread server([&] {
    size_t from = sim_.LineCount();
    for (int i = 0; !stop; ++i) {
      const std::string set = "set 801 3" + std::to_string(i % 10);
      if (!sim_.Control(set)) return;
      const long at = sim_.WaitForLine("control " + set, 5000, from);
      if (at < 0) return;
      from = static_cast<size_t>(at) + 1;
      ++taken;
    }
  });
  for (int round = 0; round < 15; ++round) {
    Show(100);
    Frames(2);
  }
  stop = true;
  server.join();
  EXPECT_GT(taken.load(), 0) << "no value reached the server while the window came and went";
  sim_.Control("set 801 4f4b");
  auto* label = Control<HXLabel>(0);
  EXPECT_TRUE(FramesUntil([&] { return label->GetText() == L"OK"; }));
}

}  // namespace
