// The mouse and a touch are one pointer: the same gesture made with the
// primary button or with a finger leaves the same result on every kind of
// widget: the same values sent to the server, in the same order, and the same
// state on screen. Each case builds its scene afresh, plays its gesture once
// with the mouse and once with a touch, through the event manager's entry
// points, and compares the two; it also checks that the gesture did what it
// names, so that two runs that did nothing cannot pass for the same result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/HXButton.h"
#include "elements/HXChrTDay.h"
#include "elements/HXChrTemp.h"
#include "elements/HXChrThermo.h"
#include "elements/HXComboBox.h"
#include "elements/HXComboScroll.h"
#include "elements/HXComboWin.h"
#include "elements/HXDropDown.h"
#include "elements/HXElementKinds.h"
#include "elements/HXRGB.h"
#include "elements/HXRGBHueStrip.h"
#include "elements/HXRGBPreset.h"
#include "elements/HXShutter.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "ui/HXScrollPanel.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWinBase.h"
#include "ui/HXWindow.h"
#include "ui/TestClock.h"
#include "ui/UiScene.h"

namespace {

// Rows of the "Living room" window of values.xml.
enum ValueRow { kSlider = 0, kShutter = 1, kThermo = 2 };

// What a case plays with: the pointer of the run (the primary mouse button or
// one finger) and the scene around it.
class Play {
 public:
  virtual ~Play() = default;
  virtual void Down(const BiInt& p) = 0;
  virtual void Move(const BiInt& p) = 0;
  virtual void Up(const BiInt& p) = 0;
  void Tap(const BiInt& p) {
    Down(p);
    Up(p);
  }
  // Steps of at most 2 pixels: slow enough that a scroll ends without a sweep
  // (whose length differs on purpose between the mouse and a finger).
  void Drag(const BiInt& from, const BiInt& to) {
    Down(from);
    const int n = std::max(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 2, 1);
    for (int i = 1; i <= n; ++i) Move(BiInt(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n));
    Up(to);
  }

  // Window `iid` of a test description in tests/data/ui/, opened and drawn.
  virtual HXWindow* Open(const char* file, int iid) = 0;
  // One display pass; `ms` on the clock and a pass, in four steps.
  virtual void Draw() = 0;
  virtual void Wait(int ms) = 0;
  // Two seconds of frames: animations, bounces and sweeps end.
  void Settle() {
    for (int i = 0; i < 20; ++i) Wait(100);
  }

  int clicks = 0;  // the owner's click callbacks count here

  // --- finding things ---
  template <class T>
  static T* Control(HXWindow* w, int row) {
    HXWElement* r = w && w->GetList() ? w->GetList()->GetRow(row) : nullptr;
    return r ? dynamic_cast<T*>(r->GetControl()) : nullptr;
  }
  // A point of a window: x in its own pixels, at its middle height.
  static BiInt At(const GLWindow* w, int x) {
    const GLRect r = w->GetScreenRect();
    return BiInt(r.left + x, (r.top + r.bottom) / 2);
  }
  static BiInt Centre(const GLWindow* w) { return At(w, w->GetSize().x / 2); }
  static std::string Scrolled(HXScroller& s) { return std::to_string(s.ScrolledPixels(s.CameraY())); }
};

struct Case {
  const char* name;
  // Plays the gesture; returns what the widgets show afterwards.
  std::function<std::string(Play&)> play;
  // What the result must hold, so that it is the gesture's and not nothing.
  std::vector<const char*> expect;
  // The same gesture made with the secondary or the middle button: what the
  // widgets show, nothing sent. Empty: the case has a widget that acts on any
  // button's click.
  std::vector<const char*> otherButton;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class OnePointer : public uitest::Scene, public Play, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    uitest::Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    clock_.Install();
    HXDEF::hxtemp_unit = 0;
    hx_register_elements();
  }
  void TearDown() override {
    clear();
    uitest::Scene::TearDown();
    clock_.Uninstall();
  }

  void Down(const BiInt& p) override {
    if (touch_)
      Ev()->_fireTouchDown(kFinger, p, 0);
    else
      Ev()->_fireMouseDown(button_, p, 0);
  }
  void Move(const BiInt& p) override {
    if (touch_)
      Ev()->_fireTouchMove(kFinger, p);
    else
      Ev()->_fireMouseMove(p, button_);
  }
  void Up(const BiInt& p) override {
    if (touch_)
      Ev()->_fireTouchUp(kFinger, p, 0);
    else
      Ev()->_fireMouseUp(button_, p, 0);
  }
  HXWindow* Open(const char* file, int iid) override {
    if (!Build(file)) return nullptr;
    HXWindow* w = new HXWindow(FindWindow(iid), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                               HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(3);
    link_.changes.clear();
    return w->GetList() ? w : nullptr;
  }
  void Draw() override { Frame(); }
  void Wait(int ms) override {
    for (int i = 0; i < 4; ++i) {
      clock_.Advance(ms / 4);
      Frame();
    }
  }

  // One run of the case's gesture: every change sent, in order, then what the
  // case reports.
  std::string Run(bool touch, vKEY_MOUSE::vMBUTTON button = vKEY_MOUSE::vMB_PRIMARY) {
    touch_ = touch;
    button_ = button;
    const std::string state = GetParam().play(*this);
    std::ostringstream out;
    for (const auto& c : link_.changes) {
      out << c.sid << ":";
      for (unsigned char b : c.bytes) out << " " << int(b);
      out << "\n";
    }
    out << "| " << state;
    clear();
    return out.str();
  }

 private:
  static constexpr long kFinger = 7;
  // Every window of the run goes, then the description it showed.
  void clear() {
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frames(2);
    if (root_) free_menu(root_);
    root_ = nullptr;
    link_.changes.clear();
    clicks = 0;
  }

  testclock::Clock clock_;
  bool touch_ = false;
  vKEY_MOUSE::vMBUTTON button_ = vKEY_MOUSE::vMB_PRIMARY;
};

TEST_P(OnePointer, MouseAndTouchLeaveTheSameResult) {
  const std::string mouse = Run(false);
  const std::string touch = Run(true);
  EXPECT_EQ(mouse, touch);
  for (const char* e : GetParam().expect) EXPECT_NE(mouse.find(e), std::string::npos) << e << " in\n" << mouse;
}

// Only the primary button presses: the secondary and the middle button leave
// every widget as it was and send nothing (the cases with an other-button result).
class OtherButtons : public OnePointer {};

TEST_P(OtherButtons, LeaveEverythingAsItWas) {
  for (vKEY_MOUSE::vMBUTTON b : {vKEY_MOUSE::vMB_SECONDARY, vKEY_MOUSE::vMB_OTHER}) {
    SCOPED_TRACE(b);
    const std::string r = Run(false, b);
    EXPECT_EQ(r.rfind("| ", 0), 0u) << "nothing sent:\n" << r;
    for (const char* e : GetParam().otherButton) EXPECT_NE(r.find(e), std::string::npos) << e << " in\n" << r;
  }
}

std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

const Case kCases[] = {
    {"button",
     [](Play& t) {
       HXWinBase* holder = new HXWinBase(nullptr, false);
       holder->Create(300, 200, nullptr);
       holder->SetPositionLT(10, 10);
       t.Draw();
       HXButton* b = new HXButton(120, 20, 100, L"Connect", holder);
       b->SetMouseClickEvent(
           [](GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* n) { ++*static_cast<int*>(n); }, &t.clicks);
       b->SetTouchClickEvent([](GLWindow*, long, const BiInt&, void* n) { ++*static_cast<int*>(n); }, &t.clicks);
       t.Draw();
       t.Tap(t.Centre(b));
       // A press the pointer takes away before the release does not click.
       t.Down(t.Centre(b));
       const BiInt away(t.Centre(b).x, stagetest::kStageHeight - 5);
       t.Move(away);
       t.Up(away);
       return "clicks " + std::to_string(t.clicks) + (b->GetPressed() ? " pressed" : " released");
     },
     {"| clicks 1 released"},
     {"| clicks 0 released"}},
    {"dimmer",
     [](Play& t) {
       HXSlider* s = Play::Control<HXSlider>(t.Open("values.xml", 100), kSlider);
       if (!s) return std::string("no dimmer");
       const float v = 0.5f;
       HXData::DispatchServerValue(601, &v, 4);
       t.Draw();
       t.Drag(t.At(s, s->GrabLeft() + s->GrabWidth() / 2), t.At(s, s->GetSize().x * 9 / 10));
       return "value " + Num(s->GetValue()) + (s->GetGrabbed() ? " grabbed" : "");
     },
     {"601:", "| value 0.89"},
     {"| value 0.5"}},
    {"stepper",
     [](Play& t) {
       HXThermo* s = Play::Control<HXThermo>(t.Open("values.xml", 100), kThermo);
       if (!s) return std::string("no stepper");
       const float v = 20.0f;
       HXData::DispatchServerValue(603, &v, 4);
       t.Draw();
       t.Tap(t.At(s, s->GetSize().x - 10));
       t.Tap(t.At(s, s->GetSize().x - 10));
       t.Tap(t.At(s, 10));
       return "value " + Num(s->GetValue()) + " key " + std::to_string(s->GetKeyState());
     },
     {"603: 0 0 164 65\n603: 0 0 168 65\n603: 0 0 164 65\n| value 20.5 key 0"},  // 20.5, 21, 20.5
     {"| value 20 key 0"}},
    {"shutter",
     [](Play& t) {
       HXShutter* s = Play::Control<HXShutter>(t.Open("values.xml", 100), kShutter);
       if (!s) return std::string("no shutter");
       t.Tap(t.At(s, 2));
       t.Tap(t.At(s, s->GetSize().x - 2));
       return "state " + std::to_string(s->GetState());
     },
     {"602: 1\n602: 3\n| state 3"},  // down, then up
     {"| state "}},
    {"list scrolled from a control",
     [](Play& t) {
       HXWindow* w = t.Open("values.xml", 100);
       HXShutter* s = Play::Control<HXShutter>(w, kShutter);
       if (!s) return std::string("no list");
       // The drag starts on the shutter: the list scrolls, the shutter sends nothing.
       const BiInt from = t.At(s, 2);
       t.Drag(from, BiInt(from.x, from.y - 60));
       const std::string during = Play::Scrolled(w->GetList()->Scroller());
       t.Settle();
       return "scrolled " + during + " rest " + Play::Scrolled(w->GetList()->Scroller()) + " capture " +
              (GLWindow::GetCaptureEventsWindow() ? "held" : "free");
     },
     {"| scrolled 60 rest 60 capture free"},
     {"| scrolled 0 rest 0 capture free"}},
    {"rgb hue strip",
     [](Play& t) {
       HXRGB* lamp = Play::Control<HXRGB>(t.Open("lamps.xml", 100), 0);
       if (!lamp || !lamp->GetSpectrum()) return std::string("no lamp");
       const unsigned char red[4] = {255, 0, 0, 255};
       HXData::DispatchServerValue(901, red, 4);
       t.Draw();
       HXRGBHueStrip* spec = lamp->GetSpectrum();
       t.Drag(t.At(spec, spec->GetSize().x / 4), t.At(spec, spec->GetSize().x / 3));
       const VRGBA c = lamp->GetColor();
       return "colour " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
     },
     {"901: 1 255 0 255\n| colour 1 255 0"},
     {"| colour 255 0 0"}},
    {"rgb preset",
     [](Play& t) {
       HXRGB* lamp = Play::Control<HXRGB>(t.Open("lamps.xml", 100), 0);
       if (!lamp || !lamp->GetPreset(5)) return std::string("no lamp");
       // A preset the server filled applies its colour.
       const unsigned char blue[4] = {10, 20, 200, 255};
       HXData::DispatchServerValue(10006, blue, 4);
       t.Draw();
       t.Tap(t.At(lamp->GetPreset(5), 16));
       const VRGBA c = lamp->GetColor();
       return "colour " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
     },
     {"901: 9 20 200 255\n| colour 9 20 200"},
     {}},  // a preset acts on a click of any button, as it always has
    {"week program",
     [](Play& t) {
       HXWindow* w = t.Open("lamps.xml", 300);
       HXChrThermo* week = Play::Control<HXChrThermo>(w, 0);
       if (!week || !week->GetHour(23)) return std::string("no week");
       t.Tap(t.Centre(week->GetDay(2)));
       HXSlider* s = week->GetHour(1)->GetSlider();
       t.Drag(t.At(s, s->GrabLeft() + s->GrabWidth() / 2), t.At(s, s->GetSize().x * 3 / 5));
       // A vertical drag that starts on an hour's slider scrolls the hours.
       HXSlider* s3 = week->GetHour(3)->GetSlider();
       const BiInt from = t.At(s3, s3->GetSize().x / 8);
       t.Drag(from, BiInt(from.x, from.y - 40));
       const std::string scrolled = Play::Scrolled(week->GetPanel()->Scroller());
       t.Settle();
       const std::string shown = "day " + std::to_string(week->GetSelectedDay()) + " hour 1 " +
                                 Num(week->GetHour(1)->GetTempVal()) + " hour 3 " +
                                 Num(week->GetHour(3)->GetTempVal()) + " scrolled " + scrolled;
       w->Destroy();  // the edit leaves when the window closes
       t.Draw();
       t.Draw();
       return shown;
     },
     {"910: ", "| day 2 hour 1 22.9", " hour 3 20 scrolled 40"},
     {"| day 0 hour 1 20 hour 3 20 scrolled 0"}},
    {"drop-down",
     [](Play& t) {
       HXDropDown* d = Play::Control<HXDropDown>(t.Open("choices.xml", 200), 0);
       if (!d || !d->GetCombo()) return std::string("no drop-down");
       const unsigned char off = 0;
       HXData::DispatchServerValue(811, &off, 1);
       HXComboBox* combo = d->GetCombo();
       t.Tap(t.Centre(combo));
       t.Draw();
       HXComboWin* pop = combo->GetPopup();
       if (!pop) return std::string("no pop-up");
       t.Wait(HXDEF::hxanim_time);
       HXComboScroll* l = pop->GetList();
       const GLRect r = l->GetScreenRect();
       t.Tap(BiInt((r.left + r.right) / 2, r.top + l->GetRowHeight() * 2 + l->GetRowHeight() / 2));
       t.Settle();
       return std::string("shown ") + (combo->GetShownText() == L"Eco" ? "Eco" : "other") +
              (combo->IsOpen() ? " open" : " closed");
     },
     {"811: 2\n| shown Eco closed"},
     {"| no pop-up"}},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& i) {
  std::string n;
  for (const char* c = i.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
  return n;
}
std::vector<Case> WithOtherButtonResult() {
  std::vector<Case> out;
  for (const Case& c : kCases)
    if (!c.otherButton.empty()) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Widgets, OnePointer, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Widgets, OtherButtons, ::testing::ValuesIn(WithOtherButtonResult()), CaseName);

}  // namespace
