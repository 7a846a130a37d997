// Value rows against oxa-sim on loopback through the real session client: each
// kind's change reaches the server as command 8 with its sid and the exact value
// bytes, and a value set in the server moves the control on screen. Server
// values arrive on the client's receive thread while this thread draws frames
// and injects input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "elements/HXSeeker.h"
#include "elements/HXShutter.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "net/obrBrekClient.h"
#include "support/OxaSimProcess.h"
#include "support/Waits.h"
#include "ValuesScene.h"

namespace {

using namespace valuestest;

std::string Hex(const Bytes& b) {
  std::string s;
  char buf[4];
  for (unsigned char c : b) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    s += buf;
  }
  return s;
}

class ValuesOnServer : public valuestest::Scene {
 protected:
  void SetUp() override {
    // The recording link of the scene is replaced by the session client.
    Scene::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sim_.Start({OXA_TEST_DATA_DIR "/net/users.txt"}));
    // The value callbacks are installed before the receive thread starts, as
    // the program does.
    HXData::SetNetClient(&client_);
    ASSERT_TRUE(client_.Connect("alice", "wonderland", "127.0.0.1", sim_.Port()));
  }
  void TearDown() override {
    HXData::SetNetClient(nullptr);
    Scene::TearDown();
    client_.Close();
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
  bool Sent(int sid, const Bytes& value, size_t from = 0) {
    return sim_.WaitForLine("cmd=8 parameter-change sid=" + std::to_string(sid) + " value=" + Hex(value), 5000, from) >=
           0;
  }
  void ServerSets(int sid, const Bytes& value) { sim_.Control("set " + std::to_string(sid) + " " + Hex(value)); }

  OxaSimProcess sim_;
  obrin::obrBrekClient client_;
};

TEST_F(ValuesOnServer, EachKindSendsItsExactBytes) {
  // Slider: a drag from 0 to three quarters, one float on release.
  HXSlider* s = Control<HXSlider>(kSlider);
  const int W = ControlRect(kSlider).Width();
  Press(At(kSlider, s->GrabWidth() / 2));
  Move(At(kSlider, W / 2));
  Move(At(kSlider, W * 3 / 4));
  Release(At(kSlider, W * 3 / 4));
  EXPECT_TRUE(Sent(601, FloatBytes(static_cast<float>(W * 3 / 4) / static_cast<float>(W))));
  EXPECT_TRUE(FramesUntil([&] { return !RowAt(kSlider)->Pending(); })) << "no echo from the server";

  // Shutter: "up" as one signed byte.
  ClickAt(At(kShutter, HXDEF::hxshutter_width - 4));
  EXPECT_TRUE(Sent(602, Bytes{3}));

  // Thermostat and tuner: one plus from the server's value.
  ServerSets(603, FloatBytes(20.0f));
  ServerSets(604, FloatBytes(100.0f));
  HXStepper* t = Control<HXStepper>(kThermo);
  HXStepper* u = Control<HXStepper>(kTuner);
  ASSERT_TRUE(FramesUntil([&] { return t->GetValue() == 20.0f && u->GetValue() == 100.0f; }));
  ClickAt(At(kThermo, HXDEF::hxthermo_width - 10));
  ClickAt(At(kTuner, 10));
  EXPECT_TRUE(Sent(603, FloatBytes(20.5f)));
  EXPECT_TRUE(Sent(604, FloatBytes(100.0f - 0.1f)));

  // Seeker: the right key twice, the same byte each time.
  const size_t mark = sim_.LineCount();
  ClickAt(At(kSeeker, HXDEF::hxseeker_width - 10));
  ASSERT_TRUE(Sent(606, Bytes{1}, mark));
  const long first = sim_.WaitForLine("sid=606 value=01", 5000, mark);
  ClickAt(At(kSeeker, HXDEF::hxseeker_width - 10));
  EXPECT_GE(sim_.WaitForLine("sid=606 value=01", 5000, static_cast<size_t>(first) + 1), 0);
}

TEST_F(ValuesOnServer, ValuesSetInTheServerMoveTheControls) {
  HXSlider* s = Control<HXSlider>(kSlider);
  HXShutter* sh = Control<HXShutter>(kShutter);
  HXStepper* t = Control<HXStepper>(kThermo);
  HXStepper* u = Control<HXStepper>(kTuner);
  const auto sliderBefore = Pixels(kSlider, 0, ControlRect(kSlider).Width());
  const auto thermoBefore = Pixels(kThermo, 0, HXDEF::hxthermo_width);
  ServerSets(601, FloatBytes(0.8f));
  ServerSets(602, Bytes{1});
  ServerSets(603, FloatBytes(23.5f));
  ServerSets(604, FloatBytes(88.2f));
  EXPECT_TRUE(FramesUntil([&] {
    return s->GetValue() == 0.8f && sh->GetState() == HXShutter::kDown && t->GetText() == L"23.5\u00B0C" &&
           u->GetText() == L"88.2";
  }));
  EXPECT_NE(Pixels(kSlider, 0, ControlRect(kSlider).Width()), sliderBefore) << "the cursor moved on screen";
  EXPECT_NE(Pixels(kThermo, 0, HXDEF::hxthermo_width), thermoBefore) << "the new text is drawn";
  for (int row : {kSlider, kShutter, kThermo, kTuner}) EXPECT_FALSE(RowAt(row)->Pending());
}

}  // namespace
