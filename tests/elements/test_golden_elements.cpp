// Reference images of the information, choice and password elements. The
// suite is built twice: on the 320 × 480 stage and on the tall panel's
// 480 × 800 stage (elements_big_tests), each with its own references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ElementScene.h"
#include "elements/HXComboBox.h"
#include "elements/HXComboWin.h"
#include "elements/HXDropDown.h"
#include "elements/HXPswForm.h"
#include "elements/HXEdit.h"
#include "elements/HXPswSwitch.h"
#include "elements/HXPswWindow.h"

namespace {

std::string Name(const char* what) {
  return std::string(what) + "_" + std::to_string(stagetest::kStageWidth) + "x" +
         std::to_string(stagetest::kStageHeight);
}

// Each stage has its own suite name, so both programs' tests can run in one
// test list.
#if OXA_STAGE_HEIGHT > 640
#define ElementLooks ElementLooksTall
#endif

class ElementLooks : public elementtest::ElementScene {
 protected:
  ElementLooks() : ElementScene(100) {}
  void Show(int windowIid) {
    win_->Destroy();
    Frame();
    windowIid_ = windowIid;
    Open();
  }
  void Text(int sid, const char* utf8) { HXData::DispatchServerValue(sid, utf8, static_cast<long>(strlen(utf8))); }
};

TEST_F(ElementLooks, IndicatorsInBothStates) {
  Text(801,
       "21.5 \xc2\xb0"
       "C");
  Text(804, "\xe2\x82\xac 0,21/kWh");
  ServerByte(802, 0);
  ServerByte(803, 0);
  Frames(2);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("indicators_zero"), Read()));
  Text(801,
       "-3 \xc2\xb0"
       "C");
  ServerByte(802, 1);
  ServerByte(803, 1);
  ServerByte(805, 1);
  Frames(2);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("indicators_set"), Read()));
}

TEST_F(ElementLooks, DropDownsClosedAndOpenAndSceneKeys) {
  Show(200);
  ServerByte(811, 1);
  ServerByte(812, 0);
  Frames(2);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("choices_closed"), Read()));
  HXComboBox* c = Control<HXDropDown>(0)->GetCombo();
  ClickAt(Centre(c));
  Advance(HXDEF::hxanim_time, 8);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("choices_open"), Read()));
  ClickAt(BiInt(2, stagetest::kStageHeight - 2));
  Advance(HXDEF::hxanim_time, 8);
  HXComboBox* longList = Control<HXDropDown>(5)->GetCombo();
  ClickAt(Centre(longList));
  Advance(HXDEF::hxanim_time, 8);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("choices_open_upward"), Read()));
}

TEST_F(ElementLooks, PasswordForm) {
  Show(300);
  ClickAt(Centre(Control<HXPswSwitch>(0)));
  Frames(3);
  for (wchar_t c : std::wstring(L"abc")) Key(0, c);
  // The caret blinks on the wall clock: without the focus the frame is the same
  // every time.
  auto forms = Live<HXPswForm>();
  ASSERT_EQ(forms.size(), 1u);
  forms[0]->GetPswWindow()->GetField()->SetFocus(false);
  Frames(2);
  EXPECT_TRUE(golden::MatchesGolden("elements", Name("password_form"), Read()));
}

}  // namespace
