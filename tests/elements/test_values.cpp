// Dimmer, shutter, thermostat, tuner and seeker rows in a real window built from
// a description: what each sends for the user's gestures, what it shows, how it
// follows the server and the unit setting, and how the list's scrolling cancels
// a gesture that turned into a scroll.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/HXSeeker.h"
#include "elements/HXShutter.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "ui/HXFuncGfx.h"
#include "ValuesScene.h"

namespace {

using namespace valuestest;

// Adds two recorders to the scene: the slider's callbacks append to changed_ and changing_, so a
// test can tell what was reported locally from what went to the server, which it reads in
// link_.changes.
class Values : public valuestest::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // code below would go on to use a window that may not exist.
    if (HasFatalFailure()) return;
    HXSlider* s = Control<HXSlider>(kSlider);
    ASSERT_NE(s, nullptr);
    // The lambdas capture nothing, so the fixture travels as the user pointer and is cast back
    // inside.
    s->SetChangeValueEvent([](float v, void* u) { static_cast<Values*>(u)->changed_.push_back(v); }, this);
    s->SetChangingValueEvent([](float v, void* u) { static_cast<Values*>(u)->changing_.push_back(v); }, this);
  }
  HXSlider* Slider() { return Control<HXSlider>(kSlider); }
  int SliderWidth() { return ControlRect(kSlider).Width(); }
  // A point inside the cursor's grab zone, `dx` pixels right of its middle.
  BiInt Grab(int dx = 0) {
    HXSlider* s = Slider();
    // The zone moves with the value, so this point is good only for the value the slider has now.
    // Set the value first, then ask for the point.
    return At(kSlider, s->GrabLeft() + s->GrabWidth() / 2 + dx);
  }
  // Gestures are aimed at screen positions, so a row further down the list has to be brought into
  // view before its rectangle is read. True jumps to the scroller's Lowest(), false to its
  // Highest().
  void ScrollTo(bool end) {
    HXScroller& sc = win_->GetList()->Scroller();
    sc.JumpTo(end ? sc.Lowest() : sc.Highest());
    Frames(2);
  }

  // changing_ fills during a drag. changed_ also gets an entry when a press ends without moving
  // the value, and when a drag is cancelled.
  std::vector<float> changed_, changing_;
};

TEST_F(Values, RowsCreateTheirElementsAtTheRightEnd) {
  struct Case {
    int row;
    bool slider, shutter, thermo, tuner, seeker;
    int width;
  } cases[] = {
      {kSlider, true, false, false, false, false, HXDEF::hxslider_width},
      {kShutter, false, true, false, false, false, HXDEF::hxshutter_width},
      {kThermo, false, false, true, false, false, HXDEF::hxthermo_width},
      {kTuner, false, false, false, true, false, HXDEF::hxthermo_width},
      {kSeeker, false, false, false, false, true, HXDEF::hxseeker_width},
  };
  // Each row is asked for all five types and exactly one may answer. The width alone would not do,
  // because the thermostat and the tuner share theirs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NE(RowAt(c.row)->GetControl(), nullptr);
    EXPECT_EQ(Control<HXSlider>(c.row) != nullptr, c.slider);
    EXPECT_EQ(Control<HXShutter>(c.row) != nullptr, c.shutter);
    EXPECT_EQ(Control<HXThermo>(c.row) != nullptr, c.thermo);
    EXPECT_EQ(Control<HXTuner>(c.row) != nullptr, c.tuner);
    EXPECT_EQ(Control<HXSeeker>(c.row) != nullptr, c.seeker);
    const GLRect r = RowAt(c.row)->GetControl()->GetRect();
    // The control is placed from the row's right edge, so its left edge follows from its own
    // width.
    EXPECT_EQ(r.right, RowAt(c.row)->GetSize().x - HXDEF::hxwfunc_right);
    EXPECT_EQ(r.Width(), c.width);
    EXPECT_EQ(RowAt(c.row)->GetControl()->GetType(), 1);
    EXPECT_TRUE(RowAt(c.row)->GetTitleShown());
  }
}

// --- slider ----------------------------------------------------------------------

TEST_F(Values, SliderTakesThePressOnlyInsideTheGrabZone) {
  ServerFloat(601, 0.5f);
  HXSlider* s = Slider();
  const int e = s->GrabLeft(), g = s->GrabWidth();
  // The zone is four times as wide as the cursor's picture, taken as entry 2 less entry 0 of its
  // table row.
  EXPECT_EQ(g, 4 * static_cast<int>(HXFuncGfx::gGfxData[HXFuncGfx::kSliderCursor][2] -
                                    HXFuncGfx::gGfxData[HXFuncGfx::kSliderCursor][0]));
  // The zone slides over the width it does not cover itself, and the result is cut to a whole
  // pixel. With a width of 200 and a zone of 40, the value 0.5 gives (200 - 40) * 0.5 = 80.
  EXPECT_EQ(e, static_cast<int>(static_cast<float>(SliderWidth() - g) * 0.5f));
  // Both edges lie outside the zone: column e misses and e + 1 grabs, while e + g - 1 grabs and e
  // + g misses.
  struct Case {
    int x;
    bool grabbed;
  } cases[] = {
      {e, false}, {e + 1, true}, {e + g / 2, true}, {e + g - 1, true}, {e + g, false}, {2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Press(At(kSlider, c.x));
    EXPECT_EQ(s->GetGrabbed(), c.grabbed);
    Release(At(kSlider, c.x));
  }
  EXPECT_TRUE(link_.changes.empty()) << "a release without a drag sends nothing new";
}

// The release calls the change callback even though the press took no hold, so a listener must
// expect a report with the old value. Nothing is sent, as the value is still the one the server
// gave.
TEST_F(Values, SliderPressedOutsideTheGrabZoneDoesNotMoveButStillReports) {
  ServerFloat(601, 0.5f);
  Press(At(kSlider, 3));
  Move(At(kSlider, 20));
  Move(At(kSlider, 30));
  EXPECT_FLOAT_EQ(Slider()->GetValue(), 0.5f);
  Release(At(kSlider, 30));
  EXPECT_TRUE(link_.changes.empty());
  ASSERT_EQ(changed_.size(), 1u);
  EXPECT_FLOAT_EQ(changed_[0], 0.5f);
  EXPECT_TRUE(changing_.empty());
}

TEST_F(Values, SliderDragSendsOneFloatOnReleaseAndShowsPendingUntilTheServerAnswers) {
  ServerFloat(601, 0.5f);
  const auto before = Pixels(kSlider, 0, SliderWidth());
  const int W = SliderWidth();
  Press(Grab());
  int last = 0;
  // The assignment inside the call keeps the last column really visited, which need not be the
  // loop's limit. With a width of 190 the columns run 95, 100 and so on to 170, while the limit is
  // 171.
  for (int x = W / 2; x <= W * 9 / 10; x += 5) Move(At(kSlider, last = x));
  EXPECT_TRUE(link_.changes.empty()) << "nothing is sent while dragging";
  EXPECT_FALSE(changing_.empty());
  EXPECT_NE(Pixels(kSlider, 0, W), before) << "the cursor follows the drag";
  // Releasing at the last visited column keeps the release from adding a move of its own, so the
  // value sent is the one computed next.
  Release(At(kSlider, last));
  // During a drag the value is the pointer's column over the full width, without regard to the
  // zone's size. The division is done in float because the bytes sent are compared exactly.
  const float v = static_cast<float>(last) / static_cast<float>(W);
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 601);
  EXPECT_EQ(link_.changes[0].bytes, FloatBytes(v));
  // The value is committed at the release, before the server has answered. The pending bar marks
  // that gap and goes when the same value comes back.
  EXPECT_FLOAT_EQ(Slider()->GetCommittedValue(), v);
  ASSERT_FALSE(changed_.empty());
  EXPECT_FLOAT_EQ(changed_.back(), v);
  EXPECT_TRUE(PendingBar(kSlider));
  ServerFloat(601, v);
  EXPECT_FALSE(PendingBar(kSlider));
  ServerFloat(601, 0.25f);  // changed elsewhere: the control follows
  EXPECT_FLOAT_EQ(Slider()->GetValue(), 0.25f);
  EXPECT_FLOAT_EQ(Slider()->GetCommittedValue(), 0.25f);
}

TEST_F(Values, SliderHoldsThePointerOnlyPastAFifthAndAHalfOfItsWidth) {
  ServerFloat(601, 0.5f);
  const int W = SliderWidth();
  const int start = Slider()->GrabLeft() + Slider()->GrabWidth() / 2;
  Press(At(kSlider, start));
  // Rounding down keeps this column within the limit, and two more columns pass it. With a width
  // of 200 it is 130, a value of 0.65 and 0.15 from the start; 132 gives 0.66, which is 0.16 away.
  const int within = static_cast<int>(std::floor(0.5f * W + 0.15f * W));  // |v - 0.5| <= 0.15
  Move(At(kSlider, within));
  EXPECT_NE(GLWindow::GetCaptureEventsWindow(), Slider());
  const int beyond = within + 2;
  Move(At(kSlider, beyond));
  EXPECT_EQ(GLWindow::GetCaptureEventsWindow(), Slider());
  // Held: a vertical drag no longer scrolls the list, and the release far away
  // still comes back to the slider.
  const BiInt far(At(kSlider, beyond).x, At(kSlider, beyond).y - 120);
  Move(far);
  Frame();
  EXPECT_NEAR(win_->GetList()->GetCamera()->GetPosition()[1], 0.0f, 1e-6);
  Release(far);
  EXPECT_EQ(GLWindow::GetCaptureEventsWindow(), nullptr);
  ASSERT_EQ(link_.changes.size(), 1u);
  // The far point differs from the last one in y alone, so the value sent still comes from the
  // column, wherever the release happens vertically.
  EXPECT_EQ(link_.changes[0].bytes, FloatBytes(static_cast<float>(beyond) / static_cast<float>(W)));
}

TEST_F(Values, SliderDragTurnedIntoAScrollRestoresTheCommittedValue) {
  ServerFloat(601, 0.5f);
  const BiInt p = Grab();
  Press(p);
  Move(BiInt(p.x + 8, p.y));  // a short drag: the list may still take the gesture
  EXPECT_NE(Slider()->GetValue(), 0.5f);
  // Until now the drag has stayed short of the distance at which the slider holds the pointer.
  // That is why the list can still take the gesture here.
  Move(BiInt(p.x + 8, p.y - 12));  // the list starts scrolling
  Move(BiInt(p.x + 8, p.y - 25));
  EXPECT_FLOAT_EQ(Slider()->GetValue(), 0.5f);
  EXPECT_FALSE(Slider()->GetGrabbed());
  // The cancel is reported through the change callback too, so a listener that followed the drag
  // is brought back to the committed value.
  ASSERT_FALSE(changed_.empty());
  EXPECT_FLOAT_EQ(changed_.back(), 0.5f);
  Release(BiInt(p.x + 8, p.y - 25));
  EXPECT_TRUE(link_.changes.empty());
}

TEST_F(Values, SliderIgnoresNonFiniteServerValuesAndDrawsOutOfRangeOnesClamped) {
  ServerFloat(601, 1.0f);
  // These two pictures are the references for the clamped cases below, where a value beyond either
  // end must draw exactly as that end does.
  const auto atOne = Pixels(kSlider, 0, SliderWidth());
  ServerFloat(601, 0.0f);
  const auto atZero = Pixels(kSlider, 0, SliderWidth());
  ServerFloat(601, 0.4f);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    ServerFloat(601, bad);
    EXPECT_FLOAT_EQ(Slider()->GetValue(), 0.4f);
    EXPECT_FLOAT_EQ(Slider()->GetCommittedValue(), 0.4f);
  }
  struct Case {
    float v;
    bool high;
  } cases[] = {{1e9f, true}, {7.0f, true}, {-3.0f, false}, {-1e30f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    ServerFloat(601, c.v);
    EXPECT_EQ(Pixels(kSlider, 0, SliderWidth()), c.high ? atOne : atZero);
    // 1e9 times even a few pixels is more than an int can hold, so the expected edge comes out
    // only if the value is limited before it becomes a pixel.
    const int e = Slider()->GrabLeft();
    EXPECT_EQ(e, c.high ? SliderWidth() - Slider()->GrabWidth() : 0);
  }
}

TEST_F(Values, SliderSetValueTakesOnlyValuesFromZeroToOne) {
  HXSlider* s = Slider();
  s->SetValue(0.3f);
  EXPECT_FLOAT_EQ(s->GetValue(), 0.3f);
  ASSERT_EQ(changed_.size(), 1u);
  // NaN compares false with both limits. A check that rejects what is below 0 or above 1 would let
  // it through; one that accepts what lies between them does not.
  for (float bad : {-0.01f, 1.01f, std::numeric_limits<float>::quiet_NaN()}) {
    s->SetValue(bad);
    s->SetValueNoEvent(bad);
  }
  EXPECT_FLOAT_EQ(s->GetValue(), 0.3f);
  EXPECT_EQ(changed_.size(), 1u);
  s->SetValueNoEvent(1.0f);
  EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
  EXPECT_EQ(changed_.size(), 1u);
  // No server value has arrived in this test, so the committed value is still the 0 it started
  // with.
  EXPECT_FLOAT_EQ(s->GetCommittedValue(), 0.0f) << "SetValue never commits";
  EXPECT_TRUE(link_.changes.empty());
}

// The unbound constructor the RGB and schedule panels use.
TEST_F(Values, FreeSliderWorksLocallyAtItsPlace) {
  HXSlider* s = new HXSlider(200, 40, 10, 20, win_);
  Frame();
  // -1 lies outside the slider's range, so a callback that was not called cannot pass for a
  // result.
  float last = -1.0f;
  s->SetChangeValueEvent([](float v, void* u) { *static_cast<float*>(u) = v; }, &last);
  EXPECT_EQ(s->GetRect().left, 10);
  EXPECT_EQ(s->GetRect().top, 20);
  EXPECT_EQ(s->GetBinding(), nullptr);
  EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
  const GLRect r = s->GetScreenRect();
  const int y = (r.top + r.bottom) / 2;
  // At value 0 the zone starts at the slider's left edge, so half its width is its middle.
  // Pressing elsewhere could miss the zone, and the move would then change nothing.
  Press(BiInt(r.left + s->GrabWidth() / 2, y));
  Move(BiInt(r.left + 150, y));
  Release(BiInt(r.left + 150, y));
  EXPECT_FLOAT_EQ(s->GetValue(), 150.0f / 200.0f);
  EXPECT_FLOAT_EQ(last, 0.75f);
  EXPECT_TRUE(link_.changes.empty());
}

// --- shutter ---------------------------------------------------------------------

TEST_F(Values, ShutterZonesSendTheirCommandAsOneSignedByte) {
  const int third = HXDEF::hxshutter_width / 3;
  // The middle zone owns both of its boundary columns: third and 2 * third send 2, while third - 1
  // sends 1 and 2 * third + 1 sends 3.
  struct Case {
    int x;
    unsigned char command;
  } cases[] = {
      {1, 1}, {third - 1, 1}, {third, 2}, {2 * third, 2}, {2 * third + 1, 3}, {HXDEF::hxshutter_width - 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    link_.changes.clear();
    ServerByte(602, 0);  // a fresh state each time: an unchanged byte is not sent again
    ClickAt(At(kShutter, c.x));
    ASSERT_EQ(link_.changes.size(), 1u);
    EXPECT_EQ(link_.changes[0].sid, 602);
    EXPECT_EQ(link_.changes[0].bytes, Bytes{c.command});
    EXPECT_EQ(Control<HXShutter>(kShutter)->GetState(), c.command);
  }
}

TEST_F(Values, ShutterLightsTheLastCommandNotThePressedZone) {
  const int W = HXDEF::hxshutter_width, third = W / 3;
  // Each call reads the three zones afresh, in the order down, stop, up, so one lit zone can be
  // told from its neighbours.
  auto zones = [&] {
    return std::vector<std::vector<uint8_t>>{Pixels(kShutter, 0, third), Pixels(kShutter, third, 2 * third),
                                             Pixels(kShutter, 2 * third, W)};
  };
  ServerByte(602, 0);
  const auto dark = zones();
  ClickAt(At(kShutter, 2));  // down
  auto z = zones();
  EXPECT_NE(z[0], dark[0]);
  EXPECT_EQ(z[1], dark[1]);
  EXPECT_EQ(z[2], dark[2]);
  const auto downLit = z[0];
  Press(At(kShutter, W - 4));  // holding "up" lights nothing new
  z = zones();
  EXPECT_EQ(z[0], downLit);
  EXPECT_EQ(z[2], dark[2]);
  // This release sends command 3. The server's 2 then replaces it, so the third zone has to be
  // dark again below.
  Release(At(kShutter, W - 4));
  ServerByte(602, 2);  // the server says "stop"
  z = zones();
  EXPECT_EQ(z[0], dark[0]);
  EXPECT_NE(z[1], dark[1]);
  EXPECT_EQ(z[2], dark[2]);
  ServerByte(602, 9);  // an unknown state: all off
  EXPECT_EQ(zones(), dark);
}

TEST_F(Values, ShutterPressTurnedIntoAScrollSendsNothing) {
  const BiInt p = At(kShutter, 2);
  Press(p);
  Move(BiInt(p.x, p.y - 15));
  Move(BiInt(p.x, p.y - 30));
  // Coming back to the pressed point does not bring the click back, because the list has already
  // taken the gesture.
  Move(p);
  Release(p);
  EXPECT_TRUE(link_.changes.empty());
}

// --- thermostat and tuner ------------------------------------------------------------

TEST_F(Values, ThermostatHoldStepsOnceThenInPairsOnTheFrameClockAndSendsOnceOnRelease) {
  ServerFloat(603, 20.0f);  // step 0.5 from the description
  HXThermo* t = Control<HXThermo>(kThermo);
  ASSERT_FLOAT_EQ(t->GetStep(), 0.5f);
  const BiInt plus = At(kThermo, HXDEF::hxthermo_width - 10);
  Press(plus);
  EXPECT_FLOAT_EQ(t->GetValue(), 20.5f) << "one step at the press";
  EXPECT_EQ(t->GetKeyState(), HXStepper::kPlus);
  // Frame by frame, 16 ms apart: the expected value after each frame.
  struct Step {
    int advance;
    float value;
  } steps[] = {
      {16, 20.5f}, {484, 20.5f},                            // 500 ms: not yet
      {1, 21.0f},                                           // past half a second: a step, and the mark
      {16, 21.0f}, {16, 21.0f},  {16, 21.0f}, {16, 21.0f},  // 64 ms since the mark
      {18, 21.5f},                                          // 82 ms: a step, the mark cleared
      {16, 22.0f},                                          // the next frame sets the mark again: the pair
      {16, 22.0f}, {66, 22.5f},  {16, 23.0f},
  };
  // The clock moves first and the frame then looks at it, so a step shows up in the frame that
  // finds enough time gone. One step at the press and five repeats make 20.0 + 6 * 0.5 = 23.0, the
  // value sent at the release.
  for (const Step& s : steps) {
    clock_.Advance(s.advance);
    Frame();
    EXPECT_FLOAT_EQ(t->GetValue(), s.value);
  }
  EXPECT_TRUE(link_.changes.empty()) << "no value is sent while the key is held";
  Release(plus);
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 603);
  EXPECT_EQ(link_.changes[0].bytes, FloatBytes(23.0f));
  EXPECT_EQ(t->GetKeyState(), HXStepper::kNoKey);
  // Without frames nothing repeats: time alone moves nothing.
  Press(plus);
  clock_.Advance(5000);
  EXPECT_FLOAT_EQ(t->GetValue(), 23.5f);
  Release(plus);
}

TEST_F(Values, ThermostatHeldForTwoSecondsMovesInPairs) {
  ServerFloat(603, 20.0f);
  HXThermo* t = Control<HXThermo>(kThermo);
  const BiInt minus = At(kThermo, 10);
  Press(minus);
  std::vector<int> stepFrames;  // ms since the press of each frame that stepped
  float last = t->GetValue();
  // At 16 ms a frame the first repeat falls at 512 ms. Five frames are 80 ms, short of 82, so the
  // next step takes six and comes at 608, its partner at 624, and the following pair at 720 and
  // 736.
  for (int ms = 16; ms <= 2000; ms += 16) {
    clock_.Advance(16);
    Frame();
    if (t->GetValue() != last) stepFrames.push_back(ms);
    last = t->GetValue();
  }
  Release(minus);
  // The first repeat comes alone after half a second; then pairs of steps on
  // consecutive frames, each pair about 82 ms (rounded up to frames) after the
  // step before it.
  ASSERT_GE(stepFrames.size(), 10u);
  EXPECT_GT(stepFrames[0], 500);
  EXPECT_LE(stepFrames[0], 516);
  // Index 0 is the lone first repeat, so pairs open at odd indexes. The bound i + 1 leaves out a
  // pair that the release cut in half.
  for (size_t i = 1; i + 1 < stepFrames.size(); i += 2) {
    SCOPED_TRACE(stepFrames[i]);
    EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 82);
    EXPECT_LE(stepFrames[i] - stepFrames[i - 1], 82 + 16);
    EXPECT_EQ(stepFrames[i + 1] - stepFrames[i], 16) << "steps come in pairs of frames";
  }
  // The 1 is the step made at the press, before the loop began to watch. With 27 stepping frames
  // that is 28 steps, or 20 - 14 = 6.0. Halves are exact in float, so the bytes can be compared.
  const float expected = 20.0f - 0.5f * static_cast<float>(1 + stepFrames.size());
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].bytes, FloatBytes(expected));
}

TEST_F(Values, StepperStepComesFromTheDescriptionForTheThermostatOnly) {
  struct Case {
    int row, sid;
    float step;
  } cases[] = {{kThermo, 603, 0.5f}, {kFloor, 607, 0.1f}, {kTuner, 604, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    link_.changes.clear();
    ServerFloat(c.sid, 20.0f);
    ClickAt(At(c.row, HXDEF::hxthermo_width - 10));
    ASSERT_EQ(link_.changes.size(), 1u);
    // The sum is formed in float from the same two numbers as one step of the control, so the
    // bytes agree although 0.1 has no exact float.
    EXPECT_EQ(link_.changes[0].bytes, FloatBytes(20.0f + c.step));
  }
}

TEST_F(Values, ThermostatShowsFahrenheitAndStillSendsCelsius) {
  // The unit is one global setting, not a property of the control. It changes the text alone: 20.1
  // is what goes out, while 20.1 * 1.8 + 32 = 68.18 is shown as 68.2.
  HXDEF::hxtemp_unit = 1;
  ServerFloat(607, 20.0f);
  HXThermo* t = Control<HXThermo>(kFloor);
  EXPECT_EQ(t->GetText(), L"68.0\u00B0F");
  ClickAt(At(kFloor, HXDEF::hxthermo_width - 10));
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].bytes, FloatBytes(20.1f));
  EXPECT_EQ(t->GetText(), L"68.2\u00B0F");
}

TEST_F(Values, UnitSettingShowsInEveryThermostatAndTunerOnTheNextFrame) {
  ServerFloat(603, 20.0f);
  ServerFloat(604, 100.0f);
  ServerFloat(607, 0.0f);
  HXStepper* rows[] = {Control<HXStepper>(kThermo), Control<HXStepper>(kTuner), Control<HXStepper>(kFloor)};
  EXPECT_EQ(rows[0]->GetText(), L"20.0\u00B0C");
  EXPECT_EQ(rows[1]->GetText(), L"100.0") << "the tuner has no unit sign";
  EXPECT_EQ(rows[2]->GetText(), L"0.0\u00B0C");
  const auto celsius = Pixels(kThermo, 0, HXDEF::hxthermo_width);
  HXDEF::hxtemp_unit = 1;
  // No server value arrives after the switch, so this frame is what makes the controls notice the
  // new unit and rebuild their texts.
  Frame();
  EXPECT_EQ(rows[0]->GetText(), L"68.0\u00B0F");
  EXPECT_EQ(rows[1]->GetText(), L"212.0") << "converted, still without a sign";
  EXPECT_EQ(rows[2]->GetText(), L"32.0\u00B0F");
  EXPECT_NE(Pixels(kThermo, 0, HXDEF::hxthermo_width), celsius);
  HXDEF::hxtemp_unit = 0;
  Frame();
  EXPECT_EQ(rows[0]->GetText(), L"20.0\u00B0C");
  EXPECT_EQ(Pixels(kThermo, 0, HXDEF::hxthermo_width), celsius);
}

TEST_F(Values, StepperIgnoresNonFiniteServerValuesAndBoundsItsText) {
  for (int row : {kThermo, kTuner}) {
    SCOPED_TRACE(row);
    HXStepper* t = Control<HXStepper>(row);
    const int sid = row == kThermo ? 603 : 604;
    ServerFloat(sid, 21.0f);
    const std::wstring text = t->GetText();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      ServerFloat(sid, bad);
      EXPECT_FLOAT_EQ(t->GetValue(), 21.0f);
      EXPECT_EQ(t->GetText(), text);
    }
    for (float big : {1e9f, -1e9f, std::numeric_limits<float>::max()}) {
      ServerFloat(sid, big);
      Frame();  // drawn without harm
      EXPECT_LE(t->GetText().size(), 10u);
      // Only the first three characters are compared, because the thermostat puts its unit sign
      // after the dashes and the tuner does not.
      EXPECT_EQ(t->GetText().substr(0, 3), L"---");
    }
  }
}

TEST_F(Values, StepperPressTurnedIntoAScrollUndoesItsStep) {
  ServerFloat(603, 20.0f);
  HXThermo* t = Control<HXThermo>(kThermo);
  const BiInt plus = At(kThermo, HXDEF::hxthermo_width - 10);
  Press(plus);
  EXPECT_FLOAT_EQ(t->GetValue(), 20.5f);
  Move(BiInt(plus.x, plus.y - 15));
  Move(BiInt(plus.x, plus.y - 30));
  // The press had already made its step, so the cancel must take the value back as well as let go
  // of the key. Otherwise the control would show 20.5, a value that was not sent.
  EXPECT_FLOAT_EQ(t->GetValue(), 20.0f);
  EXPECT_EQ(t->GetKeyState(), HXStepper::kNoKey);
  EXPECT_EQ(t->GetText(), L"20.0\u00B0C");
  Release(BiInt(plus.x, plus.y - 30));
  EXPECT_TRUE(link_.changes.empty());
}

// --- seeker ------------------------------------------------------------------------

TEST_F(Values, SeekerKeysSendOneEveryClickEvenWhenUnchanged) {
  const BiInt right = At(kSeeker, HXDEF::hxseeker_width - 10), left = At(kSeeker, 10);
  ClickAt(right);
  ClickAt(right);
  ClickAt(left);
  // The two clicks on the right send the same byte to the same parameter and both go out. The
  // shutter differs: there an unchanged byte is not sent again.
  ASSERT_EQ(link_.changes.size(), 3u);
  EXPECT_EQ(link_.changes[0].sid, 606);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{1});
  EXPECT_EQ(link_.changes[1].sid, 606);
  EXPECT_EQ(link_.changes[1].bytes, Bytes{1});
  EXPECT_EQ(link_.changes[2].sid, 605);
  EXPECT_EQ(link_.changes[2].bytes, Bytes{1});
}

TEST_F(Values, SeekerLightsTheHeldKey) {
  const int W = HXDEF::hxseeker_width;
  // The picture is split down the middle, left key first, so lighting one key must leave the other
  // half exactly as it was.
  auto keys = [&] { return std::make_pair(Pixels(kSeeker, 0, W / 2), Pixels(kSeeker, W / 2, W)); };
  const auto idle = keys();
  Press(At(kSeeker, W - 10));
  EXPECT_EQ(Control<HXSeeker>(kSeeker)->GetState(), HXSeeker::kRight);
  auto held = keys();
  EXPECT_EQ(held.first, idle.first);
  EXPECT_NE(held.second, idle.second);
  Release(At(kSeeker, W - 10));
  EXPECT_EQ(keys(), idle);
  Press(At(kSeeker, 10));
  held = keys();
  EXPECT_NE(held.first, idle.first);
  EXPECT_EQ(held.second, idle.second);
  Release(At(kSeeker, 10));
}

// --- elements whose description names no parameter --------------------------------------

TEST_F(Values, ElementsWithoutTheirSidWorkLocallyAndSendNothing) {
  ScrollTo(true);
  HXSlider* s = Control<HXSlider>(kSliderNoSid);
  HXSeeker* k = Control<HXSeeker>(kSeekerNoSid1);
  HXThermo* t = Control<HXThermo>(kThermoNoSid);
  ASSERT_TRUE(s && k && t);
  EXPECT_EQ(s->GetBinding(), nullptr);
  EXPECT_EQ(k->GetLeftBinding(), nullptr);
  EXPECT_EQ(k->GetRightBinding(), nullptr) << "half a seeker stays fully unbound";
  EXPECT_EQ(t->GetBinding(), nullptr);
  ServerFloat(0, 0.7f);  // parameter 0 of the house is not theirs
  EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
  EXPECT_FLOAT_EQ(t->GetValue(), 18.0f) << "an unbound thermostat starts at 18";

  const GLRect r = ControlRect(kSliderNoSid);
  const int y = (r.top + r.bottom) / 2;
  Press(BiInt(r.left + s->GrabLeft() + s->GrabWidth() / 2, y));
  Move(BiInt(r.left + r.Width() * 3 / 4, y));
  Release(BiInt(r.left + r.Width() * 3 / 4, y));
  // The target column is cut to a whole pixel, so the value may fall just short of 0.75. With a
  // width of 150 it is column 112, or 0.7467, well within the tolerance.
  EXPECT_NEAR(s->GetValue(), 0.75f, 0.01f);
  ClickAt(At(kSeekerNoSid1, 10));
  ClickAt(At(kSeekerNoSid1, HXDEF::hxseeker_width - 10));
  ClickAt(At(kThermoNoSid, HXDEF::hxthermo_width - 10));
  // With no step taken from a description, one click adds 0.1 to the starting 18.
  EXPECT_FLOAT_EQ(t->GetValue(), 18.1f);
  EXPECT_TRUE(link_.changes.empty());
  for (int row : {kSliderNoSid, kSeekerNoSid1, kThermoNoSid}) EXPECT_FALSE(PendingBar(row));
}

// --- what the window looks like ------------------------------------------------------

TEST_F(Values, WindowWithEachKindOnePending) {
  ServerFloat(601, 0.6f);
  ServerByte(602, 2);
  ServerFloat(603, 21.5f);
  ServerFloat(604, 98.7f);
  ServerFloat(607, 19.0f);
  // The server's last word was 2 and this click makes it 1. No answer follows, so the shutter is
  // the one row caught in its pending state.
  ClickAt(At(kShutter, 2));  // shutter down, awaiting the server
  Frame();
  // The whole frame is compared with a stored picture, so a change to how one of the visible rows
  // is drawn shows up here even if the tests above still pass.
  EXPECT_TRUE(golden::MatchesGolden("elements", "window_value_rows", Read()));
}

}  // namespace
