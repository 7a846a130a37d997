// Reference images of an interface in the languages of real homes (Polish,
// Czech, Turkish, Greek, Russian, Chinese, Hebrew, Arabic, emoji): the main
// menu, a window with titles and values, and an open drop-down. Every letter
// is drawn (none vanishes), and right-to-left titles read in their own order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DescriptionScene.h"
#include "elements/HXComboBox.h"
#include "elements/HXDropDown.h"
#include "ui/HXMenu.h"

namespace {

class Languages : public elementtest::DescriptionScene {
 protected:
  Languages() : DescriptionScene("languages.xml") {}
  HXWElement* Row(int i) { return win_->GetList()->GetRow(i); }
  void Text(int sid, const char* utf8) { HXData::DispatchServerValue(sid, utf8, static_cast<long>(strlen(utf8))); }
  static BiInt Centre(const GLWindow* w) {
    const GLRect r = w->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Advance(int ms, int steps = 8) {
    for (int i = 0; i < steps; ++i) {
      clock_.Advance(ms / steps);
      Frame();
    }
  }
};

TEST_F(Languages, MainMenu) {
  new HXMenu(HXDEF::hxicon_width, 480, (320 - HXDEF::hxicon_width) >> 1, 0, root_, true);
  Frames(3);
  EXPECT_TRUE(golden::MatchesGolden("elements", "languages_menu", Read()));
}

TEST_F(Languages, WindowTitlesAndValues) {
  OpenWindow(100);
  Text(503,
       "23,5 \xc2\xb0"
       "C \xe2\x98\x80");                                      // 23,5 °C ☀
  Text(504, "\xce\x96\xce\xb5\xcf\x83\xcf\x84\xcf\x8c");       // Ζεστό
  Text(505, "\xd0\xa2\xd0\xb5\xd0\xbf\xd0\xbb\xd0\xbe");       // Тепло
  Text(506, "\xe6\x9a\x96 \xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6");  // 暖 دافئ
  Frames(3);
  // Every title is shown whole (nothing dropped, nothing cut on this stage).
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::wstring& shown = Row(i)->GetShownTitle();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back(), L'\u2026');
  }
  EXPECT_TRUE(golden::MatchesGolden("elements", "languages_window", Read()));
}

TEST_F(Languages, OpenDropDownAndALongValue) {
  OpenWindow(200);
  ServerByte(601, 3);
  // Sixty characters: the value shows its beginning and ends in an ellipsis.
  Text(602, "Zu\xc5\xbcycie dzisiaj: 12,5 kWh, wczoraj: 14,1 kWh, przedwczoraj: 9,8 kWh");
  Frames(3);
  HXComboBox* c = dynamic_cast<HXDropDown*>(Row(1)->GetControl())->GetCombo();
  ClickAt(Centre(c));
  Advance(HXDEF::hxanim_time);
  EXPECT_TRUE(golden::MatchesGolden("elements", "languages_dropdown", Read()));
}

}  // namespace
