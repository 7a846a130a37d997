// Every push-style widget answers the pointer the same way: the primary button
// or a touch presses it and the click then activates it; a secondary or middle
// click neither presses nor activates; a press that a drag takes over (the list
// scrolling, or the pointer leaving the widget) does not activate; a disabled
// widget does nothing, and disabling a pressed one ends the press.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetScene.h"
#include "elements/HXButton.h"
#include "elements/HXChrTDay.h"
#include "elements/HXElementKinds.h"
#include "elements/HXScene.h"
#include "elements/HXSeeker.h"
#include "elements/HXSwitch.h"
#include "elements/HXVKey.h"
#include "ui/HXMBack.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"

namespace {

constexpr vKEY_MOUSE::vMBUTTON vMB_PRIMARY = vKEY_MOUSE::vMB_PRIMARY;
constexpr vKEY_MOUSE::vMBUTTON vMB_SECONDARY = vKEY_MOUSE::vMB_SECONDARY;
constexpr vKEY_MOUSE::vMBUTTON vMB_OTHER = vKEY_MOUSE::vMB_OTHER;

// What a case made: the widget, its press as it reports it, and how many times
// it has acted (its owner's callback ran, or it sent to the server).
struct Made {
  GLWindow* widget = nullptr;
  std::function<bool()> pressed;
  std::function<int()> acted;
  bool inList = false;  // an element in a list row: a scroll of the list cancels its press
};

struct Kind {
  const char* name;
  std::function<Made()> make;
};

class Pressable : public widgettest::WidgetScene {
 protected:
  // Every window of the last case goes before the next case starts.
  void ClearStage() {
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frame();
    link_.changes.clear();
    callbacks_ = 0;
  }
  // The control element of one row of the test window (pressable.xml).
  GLWindow* Element(int row) {
    if (!root_) {
      hx_register_elements();
      if (!Build("pressable.xml")) return nullptr;
    }
    HXWindow* win = new HXWindow(FindWindow(100), HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                                 HXDEF::hxwindow_tpos, nullptr, nullptr);
    Frames(3);
    if (!win->GetList() || !win->GetList()->GetRow(row)) return nullptr;
    return win->GetList()->GetRow(row)->GetControl();
  }
  // The owner's click callbacks count into callbacks_.
  template <class W>
  W* Counted(W* w) {
    w->SetMouseClickEvent(&onMouseClick, &callbacks_);
    w->SetTouchClickEvent(&onTouchClick, &callbacks_);
    return w;
  }
  int Sent(int sid) const {
    int n = 0;
    for (const auto& c : link_.changes) n += c.sid == sid;
    return n;
  }
  // Lets a list that was dragged spring back to rest.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      clock_.Advance(100);
      Frame();
    }
  }

  std::vector<Kind> Kinds() {
    auto plain = [this](auto* w) {
      Frame();
      return Made{w, [w] { return w->GetPressed(); }, [this] { return callbacks_; }};
    };
    auto element = [](auto* e, std::function<int()> acted) {
      return Made{e, [e] { return e && e->GetPressed(); }, std::move(acted), true};
    };
    return {
        {"button", [=] { return plain(Counted(new HXButton(120, 20, 100, L"Connect", Holder()))); }},
        {"check box",
         [=] { return plain(Counted(new HXCheckBox(200, 20, 40, L"Save", HXCheckBox::kCheck, Holder()))); }},
        {"arrow key", [=] { return plain(Counted(new HXLRPlus(20, 60, 60, 40, Holder()))); }},
        {"keyboard key",
         [=] { return plain(Counted(new HXVKey(60, 48, 20, 60, nullptr, nullptr, false, nullptr, Holder()))); }},
        {"day tab", [=] { return plain(Counted(new HXChrTDay(40, 25, 20, 60, Holder()))); }},
        {"settings button", [=] { return plain(Counted(new HXMSettings())); }},
        {"back button",
         [=] {
           HXMBack* b = new HXMBack(HXDEF::hxsize_left, HXDEF::hxmback_height, nullptr);
           b->SetBackEvent([](void* n) { ++*static_cast<int*>(n); }, &callbacks_);
           b->SetVisible(true);
           b->SetPositionLT(0, 0);
           return plain(b);
         }},
        {"switch", [=] { return element(dynamic_cast<HXSwitch*>(Element(0)), [this] { return Sent(901); }); }},
        {"power key", [=] { return element(dynamic_cast<HXPower*>(Element(1)), [this] { return Sent(902); }); }},
        {"scene", [=] { return element(dynamic_cast<HXScene*>(Element(2)), [this] { return Sent(903); }); }},
        {"seeker",
         [=] { return element(dynamic_cast<HXSeeker*>(Element(3)), [this] { return Sent(904) + Sent(905); }); }},
    };
  }

  int callbacks_ = 0;

 private:
  static void onMouseClick(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* n) { ++*static_cast<int*>(n); }
  static void onTouchClick(GLWindow*, long, const BiInt&, void* n) { ++*static_cast<int*>(n); }
};

TEST_F(Pressable, EveryKindActsOnlyOnAPrimaryOrTouchClickOfItsOwnPress) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    ClearStage();
    const Made m = k.make();
    ASSERT_NE(m.widget, nullptr);
    const BiInt p = Centre(m.widget);

    Ev()->_fireMouseDown(vMB_PRIMARY, p, 0);
    EXPECT_TRUE(m.pressed());
    Ev()->_fireMouseUp(vMB_PRIMARY, p, 0);
    EXPECT_FALSE(m.pressed());
    EXPECT_EQ(m.acted(), 1) << "a primary click";

    Ev()->_fireTouchDown(1, p, 0);
    EXPECT_TRUE(m.pressed());
    Ev()->_fireTouchUp(1, p, 0);
    EXPECT_FALSE(m.pressed());
    EXPECT_EQ(m.acted(), 2) << "a tap";

    for (vKEY_MOUSE::vMBUTTON b : {vMB_SECONDARY, vMB_OTHER}) {
      Ev()->_fireMouseDown(b, p, 0);
      EXPECT_FALSE(m.pressed()) << "button " << b;
      Ev()->_fireMouseUp(b, p, 0);
      EXPECT_EQ(m.acted(), 2) << "button " << b;
    }

    // A right click while the primary button holds the widget down.
    Ev()->_fireMouseDown(vMB_PRIMARY, p, 0);
    Ev()->_fireMouseDown(vMB_SECONDARY, p, 0);
    Ev()->_fireMouseUp(vMB_SECONDARY, p, 0);
    EXPECT_EQ(m.acted(), 2) << "a right click over a held press";
    Ev()->_fireMouseUp(vMB_PRIMARY, p, 0);
    EXPECT_FALSE(m.pressed());
    const int before = m.acted();

    // A drag takes the press over: the list scrolls, or the pointer leaves.
    Ev()->_fireMouseDown(vMB_PRIMARY, p, 0);
    EXPECT_TRUE(m.pressed());
    if (m.inList) {
      Ev()->_fireMouseMove(BiInt(p.x, p.y - 15), 1);
      Ev()->_fireMouseMove(BiInt(p.x, p.y - 30), 1);
      EXPECT_FALSE(m.pressed()) << "the scroll cancels the press";
      Ev()->_fireMouseMove(p, 1);  // back over the widget
      Frame();
      Ev()->_fireMouseUp(vMB_PRIMARY, p, 0);
      Settle();
    } else {
      const BiInt away(p.x, stagetest::kStageHeight - 5);
      Ev()->_fireMouseMove(away, 1);
      Ev()->_fireMouseUp(vMB_PRIMARY, away, 0);
    }
    EXPECT_FALSE(m.pressed());
    EXPECT_EQ(m.acted(), before) << "a press a drag took over";

    m.widget->SetEnabled(false);
    Ev()->_fireMouseDown(vMB_PRIMARY, p, 0);
    EXPECT_FALSE(m.pressed());
    Ev()->_fireMouseUp(vMB_PRIMARY, p, 0);
    Ev()->_fireTouchDown(1, p, 0);
    Ev()->_fireTouchUp(1, p, 0);
    EXPECT_EQ(m.acted(), before) << "disabled";

    // Disabled while held: the press ends and the release does not act.
    m.widget->SetEnabled(true);
    Ev()->_fireMouseDown(vMB_PRIMARY, p, 0);
    EXPECT_TRUE(m.pressed());
    m.widget->SetEnabled(false);
    EXPECT_FALSE(m.pressed());
    Ev()->_fireMouseUp(vMB_PRIMARY, p, 0);
    EXPECT_EQ(m.acted(), before) << "disabled while held";
  }
}

// A key that types injects its key-down on the press itself and its key-up on
// the release, and only for a press that counts.
TEST_F(Pressable, TypingKeySendsOnlyForAPrimaryPressOrATouch) {
  struct Seen {
    int downs = 0, ups = 0;
  } seen;
  Ev()->SetKeyDownEvent(
      [](unsigned long, const char*, const wchar_t*, long, void* s) { return ++static_cast<Seen*>(s)->downs < 0; },
      &seen);
  Ev()->SetKeyUpEvent(
      [](unsigned long, const char*, const wchar_t*, long, void* s) { return ++static_cast<Seen*>(s)->ups < 0; },
      &seen);
  const HXVKEYDATA a{0, 0, {L'a', 0, 0, 0}, {L'A', 0, 0, 0}};
  HXVKey* k = new HXVKey(60, 48, 20, 60, nullptr, nullptr, true, &a, Holder());
  Frame();
  const BiInt p = Centre(k);

  for (vKEY_MOUSE::vMBUTTON b : {vMB_SECONDARY, vMB_OTHER}) {
    Ev()->_fireMouseDown(b, p, 0);
    Ev()->_fireMouseUp(b, p, 0);
  }
  EXPECT_EQ(seen.downs, 0);
  EXPECT_EQ(seen.ups, 0);

  Ev()->_fireMouseDown(vMB_PRIMARY, p, 0);
  EXPECT_EQ(seen.downs, 1) << "the key goes down with the press";
  EXPECT_EQ(seen.ups, 0);
  Ev()->_fireMouseUp(vMB_PRIMARY, p, 0);
  EXPECT_EQ(seen.ups, 1);

  Ev()->_fireTouchDown(1, p, 0);
  k->SetEnabled(false);  // disabled while held: the key comes up at once
  EXPECT_EQ(seen.downs, 2);
  EXPECT_EQ(seen.ups, 2);
  Ev()->_fireTouchUp(1, p, 0);
  EXPECT_EQ(seen.ups, 2);

  Ev()->SetKeyDownEvent(nullptr, nullptr);
  Ev()->SetKeyUpEvent(nullptr, nullptr);
}

}  // namespace
