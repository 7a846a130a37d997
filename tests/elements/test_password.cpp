// The password-protected switch: the form over the stage, the masked field,
// "Ok" toggling only after the right password, "wrong password" otherwise,
// Cancel, and the element, the form and the notice going in any order (a
// window closed, a reload, a logout) without a call into a freed window.
#include <gtest/gtest.h>

#include "ElementScene.h"
#include "elements/HXButton.h"
#include "elements/HXEdit.h"
#include "elements/HXMessageBox.h"
#include "elements/HXPswForm.h"
#include "elements/HXPswSwitch.h"
#include "elements/HXPswWindow.h"
#include "elements/HXVKeyboard.h"

namespace {

using elementtest::Bytes;

class Password : public elementtest::ElementScene {
 protected:
  Password() : ElementScene(300) {}
  HXPswSwitch* Psw(int row = 0) { return Control<HXPswSwitch>(row); }
  HXPswForm* OpenForm() {
    ClickAt(Centre(Psw()));
    Frames(3);
    auto forms = Live<HXPswForm>();
    return forms.size() == 1 ? forms[0] : nullptr;
  }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) Key(0, c);
  }
  void PressOk(HXPswForm* f) { ClickAt(Centre(f->GetPswWindow()->GetOk())); }
  void PressCancel(HXPswForm* f) { ClickAt(Centre(f->GetPswWindow()->GetCancel())); }
  HXMessageBox* Notice() {
    auto boxes = Live<HXMessageBox>();
    return boxes.size() == 1 ? boxes[0] : nullptr;
  }
};

TEST_F(Password, RightPasswordTogglesAndSendsOnce) {
  ASSERT_NE(Psw(), nullptr);
  EXPECT_TRUE(Psw()->HasPassword());
  HXPswForm* f = OpenForm();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_EQ(f->GetSize().x, HXDEF::hxstage_width);
  EXPECT_EQ(f->GetSize().y, HXDEF::hxstage_height);
  Type(L"Op3n\u20ac");
  EXPECT_EQ(f->GetPswWindow()->GetField()->GetShownText(), L"*****");  // masked
  PressOk(f);
  ASSERT_EQ(link_.changes.size(), 1u);
  EXPECT_EQ(link_.changes[0].sid, 821);
  EXPECT_EQ(link_.changes[0].bytes, Bytes{1});
  EXPECT_TRUE(Psw()->GetValue());
  Frames(2);
  EXPECT_TRUE(Live<HXPswForm>().empty());
  EXPECT_EQ(Notice(), nullptr);

  // Return in the field answers like "Ok"; the toggle starts from the
  // value the server reported meanwhile.
  f = OpenForm();
  ASSERT_NE(f, nullptr);
  ServerByte(821, 0);
  Type(L"Op3n\u20ac");
  Key(36);
  ASSERT_EQ(link_.changes.size(), 2u);
  EXPECT_EQ(link_.changes[1].bytes, Bytes{1});
  Frames(2);
  EXPECT_TRUE(Live<HXPswForm>().empty());
}

TEST_F(Password, WrongOrEmptyPasswordShowsTheNoticeAndKeepsTheForm) {
  struct Case {
    const char* what;
    std::wstring typed;
  } cases[] = {{"letter case", L"op3n\u20ac"}, {"empty", L""}, {"prefix", L"Op3n"}};
  HXPswForm* f = OpenForm();
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f->GetPswWindow()->GetField()->SetText(L"");
    Type(c.typed);
    PressOk(f);
    Frames(2);
    HXMessageBox* n = Notice();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetTitle(), L"Security");
    EXPECT_EQ(n->GetMsgText(), L"wrong password");
    EXPECT_TRUE(link_.changes.empty());
    EXPECT_FALSE(Psw()->GetValue());
    EXPECT_EQ(Live<HXPswForm>().size(), 1u);
    // Closing the notice gives the field the keyboard again.
    n->Destroy();
    Frames(2);
    Key(0, L'z');
    EXPECT_EQ(f->GetPswWindow()->GetField()->GetText(), c.typed + L"z");
  }
}

TEST_F(Password, CancelClosesWithoutSendingWhateverTheFieldHolds) {
  HXPswForm* f = OpenForm();
  ASSERT_NE(f, nullptr);
  Type(L"Op3n\u20ac");
  PressCancel(f);
  Frames(2);
  EXPECT_TRUE(Live<HXPswForm>().empty());
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_FALSE(Psw()->GetValue());
}

TEST_F(Password, SwitchWithoutPasswordDoesNothing) {
  HXPswSwitch* s = Psw(1);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->HasPassword());
  ClickAt(Centre(s));
  Frames(2);
  EXPECT_TRUE(Live<HXPswForm>().empty());
  EXPECT_TRUE(link_.changes.empty());
}

TEST_F(Password, KeysOfTheOnScreenKeyboardReachTheField) {
  HXPswForm* f = OpenForm();
  ASSERT_NE(f, nullptr);
  HXVKey* k = f->GetKeyboard()->GetCharKey(0);
  ASSERT_NE(k, nullptr);
  ClickAt(Centre(k));
  EXPECT_EQ(f->GetPswWindow()->GetField()->GetText().size(), 1u);
}

// The element goes while its form, or the form's notice, is open: the form
// closes with it, the notice with the form, and no answer reaches a freed
// element (ASan watches).
TEST_F(Password, WindowClosedWhileTheFormOrTheNoticeIsOpen) {
  for (bool withNotice : {false, true}) {
    SCOPED_TRACE(withNotice);
    HXPswForm* f = OpenForm();
    ASSERT_NE(f, nullptr);
    HXButton* ok = f->GetPswWindow()->GetOk();
    const BiInt okAt = Centre(ok);
    if (withNotice) {
      PressOk(f);
      Frames(2);
      ASSERT_NE(Notice(), nullptr);
    }
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, okAt, 0);
    win_->Destroy();  // a reload: the element goes first
    win_ = nullptr;
    Frames(3);
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, okAt, 0);
    Frames(2);
    EXPECT_TRUE(Live<HXPswForm>().empty());
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_TRUE(link_.changes.empty());
    Open();
  }
}

TEST_F(Password, LogoutDestroysEverythingAtOnce) {
  HXPswForm* f = OpenForm();
  ASSERT_NE(f, nullptr);
  PressOk(f);
  Frames(2);
  ASSERT_NE(Notice(), nullptr);
  for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
  Frames(3);
  EXPECT_TRUE(GLWindow::GetWindowsArray().empty());
  win_ = nullptr;
}

}  // namespace
