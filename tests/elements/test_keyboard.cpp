// The keyboard on the control elements: every keyboard action sends exactly the
// bytes of the pointer gesture it stands for, with the same pending bar; the
// dimmer's own steps; the drop-down's pop-up chosen with Up, Down and Return
// and closed by Escape. Keys go in through the event manager with the
// program's navigation installed as its application hook.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ElementScene.h"
#include "ValuesScene.h"
#include "elements/HXComboBox.h"
#include "elements/HXComboWin.h"
#include "elements/HXDropDown.h"
#include "elements/HXScene.h"
#include "elements/HXSeeker.h"
#include "elements/HXShutter.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "ui/HXKeyNav.h"

namespace {

using valuestest::Bytes;
using valuestest::FloatBytes;

bool navDown(unsigned long code, const char*, const wchar_t* w, long mods, void*) {
  return hxkeynav::KeyDown(code, w, mods);
}
bool navUp(unsigned long code, const char*, const wchar_t* w, long mods, void*) {
  return hxkeynav::KeyUp(code, w, mods);
}

// Keys as the platform sends them, and Tab until a window is focused.
template <class Base>
class WithKeys : public Base {
 protected:
  using Base::Base;
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    this->Ev()->SetKeyDownEvent(&navDown, nullptr);
    this->Ev()->SetKeyUpEvent(&navUp, nullptr);
  }
  void TearDown() override {
    this->Ev()->SetKeyDownEvent(nullptr, nullptr);
    this->Ev()->SetKeyUpEvent(nullptr, nullptr);
    hxkeynav::Reset();
    Base::TearDown();
  }
  void Down(unsigned long code, wchar_t c = 0) {
    const wchar_t w[2] = {c, 0};
    this->Ev()->_fireKeyDown(code, nullptr, w);
  }
  void Up(unsigned long code, wchar_t c = 0) {
    const wchar_t w[2] = {c, 0};
    this->Ev()->_fireKeyUp(code, nullptr, w);
  }
  void Tap(unsigned long code, wchar_t c = 0) {
    Down(code, c);
    Up(code, c);
  }
  void FocusOn(GLWindow* w) {
    for (int i = 0; i < 30 && hxkeynav::Focused() != w; ++i) Tap(vKEY::vK_TAB);
    ASSERT_EQ(hxkeynav::Focused(), w) << "Tab never reached it";
  }
};

class KeysOnValues : public WithKeys<valuestest::Scene> {};

// Each case: the server's value first, then the pointer gesture; the same
// value again, then the keys. Both send the same bytes on the same parameter
// and leave the row's pending bar on.
TEST_F(KeysOnValues, EachKeySendsWhatItsPointerGestureSends) {
  const int zone = HXDEF::hxshutter_width / 3;
  struct Case {
    const char* what;
    int row;
    int sid;
    Bytes server;
    std::function<void()> pointer, keys;
  } cases[] = {
      {"shutter down", valuestest::kShutter, 602, Bytes{0}, [&] { ClickAt(At(valuestest::kShutter, zone / 2)); },
       [&] { Tap(vKEY::vK_LEFT); }},
      {"shutter stop", valuestest::kShutter, 602, Bytes{0}, [&] { ClickAt(At(valuestest::kShutter, zone + zone / 2)); },
       [&] { Tap(vKEY::vK_SPACE, L' '); }},
      {"shutter up", valuestest::kShutter, 602, Bytes{0}, [&] { ClickAt(At(valuestest::kShutter, 2 * zone + 5)); },
       [&] { Tap(vKEY::vK_RIGHT); }},
      {"seeker back", valuestest::kSeeker, 605, Bytes{0},
       [&] { ClickAt(At(valuestest::kSeeker, HXDEF::hxseeker_width / 4)); }, [&] { Tap(vKEY::vK_LEFT); }},
      {"seeker forward", valuestest::kSeeker, 606, Bytes{0},
       [&] { ClickAt(At(valuestest::kSeeker, HXDEF::hxseeker_width * 3 / 4)); }, [&] { Tap(vKEY::vK_RIGHT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HXData::DispatchServerValue(c.sid, c.server.data(), static_cast<long>(c.server.size()));
    Frame();
    link_.changes.clear();
    c.pointer();
    const auto byPointer = link_.changes;
    ASSERT_FALSE(byPointer.empty());
    EXPECT_TRUE(PendingBar(c.row));

    HXData::DispatchServerValue(c.sid, c.server.data(), static_cast<long>(c.server.size()));
    Frame();
    link_.changes.clear();
    FocusOn(RowAt(c.row)->GetControl());
    c.keys();
    ASSERT_EQ(link_.changes.size(), byPointer.size());
    for (size_t i = 0; i < byPointer.size(); ++i) {
      EXPECT_EQ(link_.changes[i].sid, byPointer[i].sid);
      EXPECT_EQ(link_.changes[i].bytes, byPointer[i].bytes);
    }
    EXPECT_TRUE(PendingBar(c.row));
  }
}

// The dimmer moves by 1 % with Left and Right, 10 % with the page keys and to
// its ends with Home and End; each step goes out as one float, as a drag's
// release does. Space does nothing to it.
TEST_F(KeysOnValues, DimmerStepsByItsOwnAmounts) {
  ServerFloat(601, 0.5f);
  Frame();
  FocusOn(RowAt(valuestest::kSlider)->GetControl());
  // At an end a further step changes nothing, and nothing is sent.
  struct Case {
    unsigned long code;
    wchar_t c;
    float expected;
    bool sends;
  } cases[] = {
      {vKEY::vK_RIGHT, 0, 0.51f, true},   {vKEY::vK_LEFT, 0, 0.5f, true},       {27, L'-', 0.49f, true},
      {vKEY::vK_PAGE_UP, 0, 0.59f, true}, {vKEY::vK_PAGE_DOWN, 0, 0.49f, true}, {vKEY::vK_END, 0, 1.0f, true},
      {vKEY::vK_RIGHT, 0, 1.0f, false},   {vKEY::vK_HOME, 0, 0.0f, true},       {vKEY::vK_LEFT, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    link_.changes.clear();
    Tap(c.code, c.c);
    EXPECT_EQ(Control<HXSlider>(valuestest::kSlider)->GetCommittedValue(), c.expected);
    ASSERT_EQ(link_.changes.size(), c.sends ? 1u : 0u);
    if (!c.sends) continue;
    EXPECT_EQ(link_.changes[0].sid, 601);
    EXPECT_EQ(link_.changes[0].bytes, FloatBytes(c.expected));
  }
  link_.changes.clear();
  Tap(vKEY::vK_SPACE, L' ');
  EXPECT_TRUE(link_.changes.empty());
}

// The thermostat and the tuner send their value on the release only when it
// differs from the last one sent, so each gesture starts from its own server
// value: one step from it, as one float on the element's parameter.
TEST_F(KeysOnValues, StepperKeysSendAsTheirButtonsDo) {
  const int half = HXDEF::hxthermo_width / 2;
  struct Case {
    const char* what;
    int row, sid;
    float step;
    std::function<void()> pointer, keys;
  } cases[] = {
      {"thermostat minus", valuestest::kThermo, 603, -0.5f, [&] { ClickAt(At(valuestest::kThermo, half / 2)); },
       [&] { Tap(vKEY::vK_LEFT); }},
      {"thermostat plus", valuestest::kThermo, 603, 0.5f, [&] { ClickAt(At(valuestest::kThermo, half + half / 2)); },
       [&] { Tap(24, L'+'); }},
      {"tuner minus", valuestest::kTuner, 604, -0.1f, [&] { ClickAt(At(valuestest::kTuner, half / 2)); },
       [&] { Tap(27, L'-'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float from = 20.0f;
    for (const auto& gesture : {c.pointer, c.keys}) {
      from += 5.0f;  // a value neither gesture sent yet
      ServerFloat(c.sid, from);
      Frame();
      link_.changes.clear();
      FocusOn(RowAt(c.row)->GetControl());
      gesture();
      ASSERT_EQ(link_.changes.size(), 1u);
      EXPECT_EQ(link_.changes[0].sid, c.sid);
      float sent = 0.0f;
      std::memcpy(&sent, link_.changes[0].bytes.data(), 4);
      EXPECT_NEAR(sent, from + c.step, 1e-4);
      EXPECT_TRUE(PendingBar(c.row));
    }
  }
}

// A held thermostat key repeats as a held press does, and sends once, on its
// release.
TEST_F(KeysOnValues, HeldThermostatKeyRepeatsAndSendsOnRelease) {
  ServerFloat(603, 20.0f);
  Frame();
  FocusOn(RowAt(valuestest::kThermo)->GetControl());
  link_.changes.clear();
  Down(vKEY::vK_RIGHT);
  clock_.Advance(HXStepper::kRepeatDelay + 4 * HXStepper::kRepeatPeriod);
  Frame();
  Down(vKEY::vK_RIGHT);  // the desktop's own repeat changes nothing more
  EXPECT_TRUE(link_.changes.empty());
  Up(vKEY::vK_RIGHT);
  ASSERT_EQ(link_.changes.size(), 1u);
  float sent = 0.0f;
  std::memcpy(&sent, link_.changes[0].bytes.data(), 4);
  EXPECT_GT(sent, 20.5f) << "the held key repeated";
}

class KeysOnChoices : public WithKeys<elementtest::ElementScene> {
 protected:
  KeysOnChoices() : WithKeys(200) {}
  HXComboBox* Combo(int row) { return Control<HXDropDown>(row)->GetCombo(); }
};

// Space opens the drop-down, Down moves the highlight from the chosen item,
// Return picks it and sends its position as a click on it does; Escape closes
// another opening without a choice. A scene fires on Return.
TEST_F(KeysOnChoices, DropDownAndScene) {
  ServerByte(811, 1);
  Frame();
  FocusOn(Combo(0));
  Tap(vKEY::vK_SPACE, L' ');
  Frame();
  HXComboWin* w = Combo(0)->GetPopup();
  ASSERT_NE(w, nullptr);
  Advance(HXDEF::hxanim_time, 8);
  Tap(vKEY::vK_DOWN);
  Tap(vKEY::vK_RETURN, L'\r');
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 811);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{2});
  EXPECT_EQ(Combo(0)->GetShownText(), L"Eco");
  Advance(HXDEF::hxanim_time, 8);
  EXPECT_TRUE(Live<HXComboWin>().empty());

  Tap(vKEY::vK_RETURN, L'\r');
  Frame();
  ASSERT_NE(Combo(0)->GetPopup(), nullptr);
  Advance(HXDEF::hxanim_time, 8);
  Tap(vKEY::vK_UP);
  Tap(vKEY::vK_ESCAPE);
  Advance(HXDEF::hxanim_time, 8);
  EXPECT_TRUE(Live<HXComboWin>().empty());
  EXPECT_EQ(link_.changes.size(), 1u) << "Escape chose nothing";
  EXPECT_EQ(hxkeynav::Focused(), Combo(0)) << "the ring stays where it was";

  link_.changes.clear();
  FocusOn(Row(2)->GetControl());  // "Evening"
  Tap(vKEY::vK_RETURN, L'\r');
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 813);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{1});
}

class KeysOnSwitches : public WithKeys<elementtest::DescriptionScene> {
 protected:
  KeysOnSwitches() : WithKeys("home.xml") {}
  void SetUp() override {
    WithKeys::SetUp();
    if (HasFatalFailure()) return;
    OpenWindow(100);
  }
  GLWindow* ControlOf(int row) { return win_->GetList()->GetRow(row)->GetControl(); }
  BiInt CentreOf(int row) {
    const GLRect r = ControlOf(row)->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

// A switch toggles on Space as on a click; a pulse is on while Space is held
// and off with its release, as while the button is held.
TEST_F(KeysOnSwitches, SwitchAndPulseSendWhatThePointerSends) {
  struct Case {
    const char* what;
    int row, sid;
  } cases[] = {{"switch", 0, 501}, {"power key", 2, 503}, {"pulse", 4, 505}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServerByte(c.sid, 0);
    Frame();
    link_.changes.clear();
    Press(CentreOf(c.row));
    const size_t onPress = link_.changes.size();
    Release(CentreOf(c.row));
    const auto byPointer = link_.changes;
    ASSERT_FALSE(byPointer.empty());

    ServerByte(c.sid, 0);
    Frame();
    link_.changes.clear();
    FocusOn(ControlOf(c.row));
    Down(vKEY::vK_SPACE, L' ');
    EXPECT_EQ(link_.changes.size(), onPress) << "what the press sends, the key's press sends";
    Up(vKEY::vK_SPACE, L' ');
    ASSERT_EQ(link_.changes.size(), byPointer.size());
    for (size_t i = 0; i < byPointer.size(); ++i) {
      EXPECT_EQ(link_.changes[i].sid, byPointer[i].sid);
      EXPECT_EQ(link_.changes[i].bytes, byPointer[i].bytes);
    }
  }
}

}  // namespace
