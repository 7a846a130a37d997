// The text field and the on-screen keyboard, driven by pointer events: keys
// inject key events that the focused field receives.
#include "app/test_shell_scene.h"

#include "elements/HXEdit.h"
#include "elements/HXVKeyboard.h"

namespace {

using shelltest::Scene;

class ShellKeyboard : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    // The login window's arrangement: the keyboard bottom-aligned, a field above.
    const int kh = HXDEF::hxkeyboard_height;
    kb_ = new HXVKeyboard(HXDEF::hxkeyboard_width, kh, 0, 480 - kh, nullptr);
    field_ = new HXEdit(200, 20, 60, 100, (std::string(vglobe::gdata) + HXDEF::hxfont).c_str(), HXDEF::hxwtitle_height,
                        nullptr);
    Frames(2);
    Click(100, 110);  // the field takes the focus
    y0_ = 480 - kh + (kh - 4 * HXDEF::hxkey_height) / 2;
  }
  // Centre of a key cell (column 0..9, row 0..3).
  void Press(int col, int row) {
    Click(col * HXDEF::hxkey_width + HXDEF::hxkey_width / 2, y0_ + row * HXDEF::hxkey_height + HXDEF::hxkey_height / 2);
  }
  HXVKeyboard* kb_ = nullptr;
  HXEdit* field_ = nullptr;
  int y0_ = 0;
};

}  // namespace

TEST_F(ShellKeyboard, KeysTypeIntoTheFocusedField) {
  ASSERT_FALSE(HXVKeyboard::gLayout.sets.empty()) << "keyboard.xml from the skin";
  Press(0, 0);  // q
  Press(1, 0);  // w
  Press(0, 2);  // shift (double width, first half)
  Press(2, 0);  // E
  Press(0, 2);  // shift off
  Press(3, 3);  // space
  Press(7, 3);  // back: removes the space
  Press(8, 2);  // left
  Press(6, 3);  // canc: removes "E"
  EXPECT_EQ(field_->GetText(), L"qw");
  Press(0, 3);  // func: digits and symbols
  Press(0, 0);  // 1
  EXPECT_EQ(field_->GetText(), L"qw1");
  EXPECT_EQ(kb_->GetKeySet(), 1);
}

TEST_F(ShellKeyboard, FuncCyclesKeySetsAndCaptionsShowShifted) {
  const int sets = static_cast<int>(HXVKeyboard::gLayout.sets.size());
  ASSERT_GE(sets, 2);
  EXPECT_EQ(kb_->GetCharKey(0)->GetCaption(), L"Q");  // shifted caption while shift is off
  for (int i = 1; i <= sets + 1; ++i) {
    Press(0, 3);
    EXPECT_EQ(kb_->GetKeySet(), i % sets);
  }
}

TEST_F(ShellKeyboard, EuroKeyStoresFontCode) {
  // The euro sign of the symbols set: inserted as code 128, read back as U+20AC.
  Press(0, 3);
  const HXVKEYDATA* found = nullptr;
  int at = -1;
  for (int i = 0; i < HXVKeyLayout::kCharKeys; ++i) {
    if (kb_->GetCharKey(i)->GetKey().chr[0] == 0x20AC) {
      found = &kb_->GetCharKey(i)->GetKey();
      at = i;
      break;
    }
  }
  ASSERT_NE(found, nullptr);
  const int col = at < 20 ? at % 10 : 2 + (at - 20);
  const int row = at < 20 ? at / 10 : 2;
  Press(col, row);
  EXPECT_EQ(field_->GetText(), L"\u20AC");
  EXPECT_EQ(field_->GetShownText(), std::wstring(1, wchar_t(128)));
}

TEST_F(ShellKeyboard, PasswordFieldShowsMask) {
  field_->SetPassword(true);
  Press(0, 0);
  Press(1, 0);
  Press(2, 0);
  EXPECT_EQ(field_->GetText(), L"qwe");
  EXPECT_EQ(field_->GetShownText(), L"***");
}
