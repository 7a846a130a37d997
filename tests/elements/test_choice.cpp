// Drop-downs and scene keys in a window built from a description: the pop-up
// opening (downward, or upward near the stage's bottom), scrolling with bounce
// and sweep, choosing and sending the item's position, read-only refusal, an
// item holding ";", and scenes sending 1 on every click in their colour.
#include <gtest/gtest.h>

#include "ElementScene.h"
#include "elements/HXComboBox.h"
#include "elements/HXComboScroll.h"
#include "elements/HXComboWin.h"
#include "elements/HXDropDown.h"
#include "elements/HXScene.h"
#include "gl/GLCamera.h"
#include "ui/HXWScroll.h"

namespace {

using elementtest::Bytes;

class Choices : public elementtest::ElementScene {
 protected:
  Choices() : ElementScene(200) {}
  HXComboBox* Combo(int row) { return Control<HXDropDown>(row)->GetCombo(); }
  // Presses the combo box of a row and lets the pop-up grow to its full height.
  HXComboWin* OpenPopup(int row) {
    ClickAt(Centre(Combo(row)));
    Frame();
    HXComboWin* w = Combo(row)->GetPopup();
    if (w) Advance(HXDEF::hxanim_time, 8);
    return w;
  }
  void FinishClosing() { Advance(HXDEF::hxanim_time, 8); }
  // Screen point of the middle of row i of the open list (as shown now).
  BiInt ItemPoint(HXComboWin* w, int i) {
    HXComboScroll* l = w->GetList();
    const GLRect r = l->GetScreenRect();
    const int scrolled = l->Scroller().ScrolledPixels(l->Scroller().CameraY());
    return BiInt((r.left + r.right) / 2, r.top + l->GetRowHeight() * i + l->GetRowHeight() / 2 - scrolled);
  }
  float ListCameraY(HXComboWin* w) { return w->GetList()->GetCamera()->GetPosition()[1]; }
  void Drag(const BiInt& from, int dy, int steps) {
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, from, 0);
    for (int i = 1; i <= steps; ++i) {
      Ev()->_fireMouseMove(BiInt(from.x, from.y + dy * i / steps), 1);
      Frame();
    }
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(from.x, from.y + dy), 0);
  }
};

TEST_F(Choices, DropDownShowsTheServersChoiceAndIgnoresIndexesBeyondItsItems) {
  ASSERT_NE(Combo(0), nullptr);
  EXPECT_EQ(Control<HXDropDown>(0)->GetItems().size(), 4u);
  int events = 0;
  Combo(0)->SetSelectChangeEvent([](int, void* n) { ++*static_cast<int*>(n); }, &events);
  struct Case {
    unsigned char v;
    const wchar_t* shown;
    int events;
  } cases[] = {{2, L"Eco", 1}, {2, L"Eco", 1}, {9, L"Eco", 1}, {1, L"Day;Night", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.v));
    ServerByte(811, c.v);
    Frame();
    EXPECT_EQ(Combo(0)->GetShownText(), c.shown);
    EXPECT_EQ(events, c.events);  // a server value equal to the selection calls nothing
  }
  EXPECT_TRUE(link_.changes.empty());
}

// The items reach the element as a list: "Day;Night" is one item, so the
// item shown third is sent as 2.
TEST_F(Choices, ChoosingSendsTheItemsPositionInTheDescription) {
  ServerByte(811, 0);
  HXComboWin* w = OpenPopup(0);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Combo(0)->IsOpen());
  EXPECT_TRUE(w->OpensDownward());
  EXPECT_EQ(w->GetScreenRect().top, Combo(0)->GetScreenRect().bottom);
  EXPECT_EQ(w->GetSize().y, w->GetFullHeight());
  EXPECT_EQ(w->GetFullHeight(), HXComboWin::RowHeight(HXDEF::hxwtitle_height) * 4 + 2);
  ClickAt(ItemPoint(w, 2));
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 811);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{2});
  EXPECT_EQ(Combo(0)->GetShownText(), L"Eco");
  EXPECT_TRUE(w->Closing());
  FinishClosing();
  EXPECT_FALSE(Combo(0)->IsOpen());
  EXPECT_TRUE(Live<HXComboWin>().empty());

  w = OpenPopup(0);
  ASSERT_NE(w, nullptr);
  ClickAt(ItemPoint(w, 1));
  EXPECT_EQ(link_.changes.back().bytes, Bytes{1});
  EXPECT_EQ(Combo(0)->GetShownText(), L"Day;Night");
  FinishClosing();
}

TEST_F(Choices, ChoosingTheSelectedItemOrPressingOutsideSendsNothing) {
  ServerByte(811, 3);
  Frame();
  HXComboWin* w = OpenPopup(0);
  ASSERT_NE(w, nullptr);
  ClickAt(ItemPoint(w, 3));  // already chosen
  FinishClosing();
  w = OpenPopup(0);
  ASSERT_NE(w, nullptr);
  ClickAt(BiInt(5, 470));  // outside the list
  EXPECT_TRUE(w->Closing());
  FinishClosing();
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_EQ(Combo(0)->GetShownText(), L"Comfort");
  EXPECT_TRUE(Live<HXComboWin>().empty());
}

TEST_F(Choices, ReadOnlyDropDownRefusesThePointerButFollowsTheServer) {
  HXDropDown* d = Control<HXDropDown>(1);
  EXPECT_TRUE(d->GetReadOnly());
  EXPECT_FALSE(Combo(1)->GetEnabled());
  ClickAt(Centre(Combo(1)));
  Advance(HXDEF::hxanim_time);
  EXPECT_FALSE(Combo(1)->IsOpen());
  EXPECT_TRUE(Live<HXComboWin>().empty());
  ServerByte(812, 1);
  Frame();
  EXPECT_EQ(Combo(1)->GetShownText(), L"TV");
  EXPECT_TRUE(link_.changes.empty());
}

TEST_F(Choices, DropDownWithoutItemsHasNoComboBox) {
  ASSERT_NE(Control<HXDropDown>(4), nullptr);
  EXPECT_EQ(Combo(4), nullptr);
}

// 40 items: the list shows (S / 2 / r) · r + r pixels; the row near the
// stage's bottom opens its pop-up upward, anchored at its top edge.
TEST_F(Choices, LongListOpensUpwardNearTheBottomAndScrolls) {
  HXComboBox* c = Combo(5);
  ASSERT_NE(c, nullptr);
  const int r = HXComboWin::RowHeight(HXDEF::hxwtitle_height);
  const int S = stagetest::kStageHeight;
  const int visible = (S / 2 / r) * r + r;
  ASSERT_GE(c->GetScreenRect().bottom + visible + 2, S) << "the row is not near the bottom";
  HXComboWin* w = OpenPopup(5);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->OpensDownward());
  EXPECT_EQ(w->GetFullHeight(), visible + 2);
  EXPECT_EQ(w->GetScreenRect().bottom, c->GetScreenRect().top);

  // A slow drag up scrolls the list and chooses nothing.
  HXComboScroll* l = w->GetList();
  const BiInt mid = Centre(l);
  Drag(mid, -3 * r, 30);
  Frame();
  EXPECT_LT(ListCameraY(w), 0.0f);
  EXPECT_EQ(l->Scroller().ScrolledPixels(l->Scroller().CameraY()), 3 * r);
  EXPECT_EQ(l->GetHighlight(), -1);
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_EQ(l->GetIndicator()->GetValue(), 3 * r);

  // Pulled beyond the top it springs back.
  Drag(mid, 6 * r, 30);
  Frame();
  EXPECT_GT(ListCameraY(w), 0.0f);
  Advance(HXDEF::hxanim_time, 12);
  EXPECT_NEAR(ListCameraY(w), 0.0f, 1e-5);

  // A quick step sweeps on after the release, then stops inside the list.
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, mid, 0);
  Ev()->_fireMouseMove(BiInt(mid.x, mid.y - 20), 1);
  Ev()->_fireMouseMove(BiInt(mid.x, mid.y - 50), 1);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(mid.x, mid.y - 50), 0);
  const float atRelease = ListCameraY(w);
  Advance(HXDEF::hxsweep_time, 12);
  EXPECT_LT(ListCameraY(w), atRelease - 0.05f);
  EXPECT_TRUE(link_.changes.empty());

  // A click chooses the row under it, wherever the list was scrolled to.
  const int scrolled = l->Scroller().ScrolledPixels(l->Scroller().CameraY());
  const BiInt p(mid.x, l->GetScreenRect().top + r / 2);
  const int expected = (r / 2 + scrolled) / r;
  ClickAt(p);
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 816);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{static_cast<unsigned char>(expected)});
  EXPECT_GT(expected, 0);
  FinishClosing();
}

TEST_F(Choices, HighlightShowsUnderThePressedRow) {
  HXComboWin* w = OpenPopup(0);
  ASSERT_NE(w, nullptr);
  const BiInt p = ItemPoint(w, 1);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Frame();
  EXPECT_EQ(w->GetList()->GetHighlight(), 1);
  const FrameImage f = Read();
  const uint8_t* px = f.At(w->GetList()->GetScreenRect().left + 2, p.y);
  EXPECT_NEAR(px[0], 80, 12);
  EXPECT_NEAR(px[1], 100, 12);
  EXPECT_NEAR(px[2], 120, 12);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  FinishClosing();
}

// A reload or logout destroys the window under an open pop-up: the pop-up
// closes itself and never reaches back into the freed combo box.
TEST_F(Choices, PopupGoesWithItsWindow) {
  HXComboWin* w = OpenPopup(5);
  ASSERT_NE(w, nullptr);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, ItemPoint(w, 2), 0);
  win_->Destroy();
  win_ = nullptr;
  Frames(3);
  EXPECT_TRUE(Live<HXComboWin>().empty());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(100, 100), 0);
  Frames(2);
  EXPECT_TRUE(link_.changes.empty());
}

TEST_F(Choices, SceneSendsOneOnEveryClickInItsColour) {
  HXScene* s = Control<HXScene>(2);
  ASSERT_NE(s, nullptr);
  const VRGBA c = s->GetSceneColor();
  EXPECT_EQ(c.r, 0xFF);  // "ff8000" is orange
  EXPECT_EQ(c.g, 0x80);
  EXPECT_EQ(c.b, 0x00);
  const BiInt p = Centre(s);
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_TRUE(s->GetPressed());
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  EXPECT_FALSE(s->GetPressed());
  ClickAt(p);
  ASSERT_EQ(link_.changes.size(), 2u);
  for (const auto& ch : link_.changes) {
    EXPECT_EQ(ch.sid, 813);
    EXPECT_EQ(ch.bytes, Bytes{1});
  }
  Frame();
  const FrameImage f = Read();
  // Orange, not blue: red strongest, blue weakest, wherever the key is coloured.
  int orange = 0, blue = 0;
  const GLRect r = s->GetScreenRect();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint8_t* px = f.At(x, y);
      if (px[0] > px[1] + 40 && px[1] > px[2] + 30) ++orange;
      if (px[2] > px[0] + 60) ++blue;
    }
  EXPECT_GT(orange, 50);
  EXPECT_EQ(blue, 0);
  // A scene without a colour keeps its picture's own.
  EXPECT_EQ(Control<HXScene>(3)->GetSceneColor().b, 255);
}

TEST_F(Choices, SceneDoesNotActAfterAReleaseOutside) {
  const BiInt p = Centre(Control<HXScene>(2));
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(p.x - 150, p.y), 0);
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_FALSE(Control<HXScene>(2)->GetPressed());
}

}  // namespace
