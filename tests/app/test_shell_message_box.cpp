// Message boxes: notices with "OK", progress boxes without, multi-line text,
// text changed while shown, background colours of server notices, further
// notices as pages of one box, a text taller than the box.
#include "app/test_shell_scene.h"

#include <functional>
#include <string>

#include "base/vMutex.h"
#include "elements/HXMessageBox.h"
#include "gl/GLEventMng.h"
#include "ui/HXKeyNav.h"

namespace {

class ShellMessageBox : public shelltest::Scene {};

// The notice shape: the whole stage, "OK" near the bottom.
HXMessageBox* Notice(const wchar_t* title, const wchar_t* text) {
  return new HXMessageBox(320, 480, 0, 0, title, text);
}

}  // namespace

TEST_F(ShellMessageBox, TwoLineNoticeAndOkCloses) {
  HXMessageBox* box = Notice(L"Server", L"Connection lost\nOk to login");
  Frames(2);
  EXPECT_EQ(box->GetLines(), (std::vector<std::wstring>{L"Connection lost", L"Ok to login"}));
  EXPECT_TRUE(golden::MatchesGolden("app", "notice_two_lines", Read()));
  // Lines are one font height x 5 / context height apart; a single line is centred.
  const float d = 14.0f / 480.0f * 5.0f;
  EXPECT_FLOAT_EQ(HXMessageBox::LineY(0, 2, 14, 480), -d / 4.0f);
  EXPECT_FLOAT_EQ(HXMessageBox::LineY(1, 2, 14, 480), -d / 4.0f - d);
  EXPECT_FLOAT_EQ(HXMessageBox::LineY(0, 1, 14, 480), 0.0f);

  bool destroyed = false;
  box->SetDestroyEvent([](GLWindow*, void* u) { *static_cast<bool*>(u) = true; }, &destroyed);
  Click(160, 440);  // the OK button
  Frame();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(GLWindow::WinExist(box));
}

TEST_F(ShellMessageBox, ProgressBoxHasNoButtonAndTakesNewText) {
  HXMessageBox* box = new HXMessageBox(280, 240, 20, 120, L"Login", L"Connecting...", 0);
  Frames(2);
  EXPECT_FALSE(box->HasOkButton());
  for (int y = 120; y < 360; y += 20) Click(160, y);  // nothing there closes it
  Frame();
  ASSERT_TRUE(GLWindow::WinExist(box));
  box->SetMsgText(L"building user interface...");
  Frame();
  EXPECT_EQ(box->GetMsgText(), L"building user interface...");
  EXPECT_TRUE(golden::MatchesGolden("app", "progress_box", Read()));
}

// The shell changes a progress box's text under the window lock, sometimes
// before the window pass has created the box: the text is kept and laid out
// when the box is created.
TEST_F(ShellMessageBox, TextSetBeforeTheBoxIsCreatedIsWhatItShows) {
  HXMessageBox* box = new HXMessageBox(280, 240, 20, 120, L"Login", L"Connecting...", 0);
  {
    vMutexLocker lock(GLWindow::gWinMng.Mutex());
    box->SetMsgText(L"building user interface...");
    EXPECT_FALSE(box->IsCreated());
  }
  Frames(2);
  EXPECT_TRUE(box->IsCreated());
  EXPECT_EQ(box->GetLines(), (std::vector<std::wstring>{L"building user interface..."}));
}

TEST_F(ShellMessageBox, ServerNoticeColours) {
  struct Case {
    const char* name;
    const wchar_t* title;
    int r, g, b, a;
  };
  const Case cases[] = {
      {"notice_info", L"Server Info", -1, 0, 0, 0},
      {"notice_warning", L"Server Warning", 200, 80, 30, 200},
      {"notice_error", L"Server ERROR", 255, 0, 0, 150},
  };
  for (const Case& c : cases) {
    HXMessageBox* box = Notice(c.title, L"boiler pressure low");
    if (c.r >= 0) box->SetBackColor(c.r, c.g, c.b, c.a);
    Frames(2);
    EXPECT_TRUE(golden::MatchesGolden("app", c.name, Read())) << c.name;
    box->Destroy();
    Frame();
  }
}

TEST(MessageBoxWrap, LinesBreakAtSpacesAndOnlyAnOverlongWordIsCut) {
  // Every character 10 units wide: a box of 60 holds six.
  const auto width = [](const std::wstring& t) { return static_cast<int>(t.size()) * 10; };
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"short", {L"short"}},
      {L"one two three four", {L"one", L"two", L"three", L"four"}},
      {L"ab cd ef gh", {L"ab cd", L"ef gh"}},
      {L"first\nab cd ef", {L"first", L"ab cd", L"ef"}},
      {L"abcdefghijklmn", {L"abcdef", L"ghijkl", L"mn"}},
      {L"to abcdefghij x", {L"to", L"abcdef", L"ghij x"}},
      {L"a    b      c d e f g", {L"a b c", L"d e f", L"g"}},  // runs of spaces fold where lines wrap
      {L"", {L""}},
      {L"a\n\nb", {L"a", L"", L"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
    EXPECT_EQ(HXMessageBox::WrapLines(c.text, 60, width), c.lines);
  }
  // No room to measure against: only the line breaks count.
  EXPECT_EQ(HXMessageBox::WrapLines(L"a b\nc", 0, width), (std::vector<std::wstring>{L"a b", L"c"}));
}

TEST_F(ShellMessageBox, LongServerNoticeIsWrappedToTheBox) {
  const wchar_t* text =
      L"The heating of the first floor is switched off for maintenance until Monday morning at 8:00, "
      L"costs 12,50 \u20AC";
  HXMessageBox* box = Notice(L"Server Info", text);
  Frames(2);
  const std::vector<std::wstring> lines = box->GetLines();
  EXPECT_GT(lines.size(), 2u);
  std::wstring joined;
  for (const std::wstring& l : lines) joined += (joined.empty() ? L"" : L" ") + l;
  EXPECT_EQ(joined, text);  // nothing lost, broken only at spaces
  EXPECT_TRUE(golden::MatchesGolden("app", "notice_wrapped_euro", Read()));
}

namespace {

// Keys through the keyboard's way over the stage, as the program installs it.
class KeyedMessageBox : public ShellMessageBox {
 protected:
  void SetUp() override {
    ShellMessageBox::SetUp();
    Ev()->SetKeyDownEvent([](unsigned long code, const char*, const wchar_t* w, long mods,
                             void*) { return hxkeynav::KeyDown(code, w, mods); },
                          nullptr);
    Ev()->SetKeyUpEvent([](unsigned long code, const char*, const wchar_t* w, long mods,
                           void*) { return hxkeynav::KeyUp(code, w, mods); },
                        nullptr);
  }
  void TearDown() override {
    Ev()->SetKeyDownEvent(nullptr, nullptr);
    Ev()->SetKeyUpEvent(nullptr, nullptr);
    hxkeynav::Reset();
    ShellMessageBox::TearDown();
  }
};

HXMessageBox::Page page(const wchar_t* title, const wchar_t* text) {
  HXMessageBox::Page p;
  p.title = title;
  p.text = text;
  return p;
}

}  // namespace

// Notices that join a shown box: the newest shows with the count of the
// others; the arrows and Left/Right page; Return closes the box with all.
TEST_F(KeyedMessageBox, FurtherNoticesArePagesOfOneBox) {
  HXMessageBox* box = Notice(L"Server Info", L"first");
  box->SetBackColor(163, 69, 30, 255);
  Frames(2);
  EXPECT_EQ(box->MoreText(), L"");
  box->AddPage(page(L"Server Info", L"second"));
  box->AddPage(page(L"Server ERROR", L"third"));
  Frames(2);
  EXPECT_EQ(box->GetMsgText(), L"third");
  EXPECT_EQ(box->GetTitle(), L"Server ERROR");
  EXPECT_EQ(box->MoreText(), L"2 more");
  EXPECT_TRUE(golden::MatchesGolden("app", "notice_pages", Read()));
  struct Step {
    const char* what;
    std::function<void()> act;
    const wchar_t* text;
  };
  const Step steps[] = {
      {"left arrow", [&] { Click(40, 450); }, L"second"},
      {"Left key", [&] { Key(vKEY::vK_LEFT); }, L"first"},
      {"Left at the first", [&] { Key(vKEY::vK_LEFT); }, L"first"},
      {"right arrow", [&] { Click(280, 450); }, L"second"},
      {"Right key", [&] { Key(vKEY::vK_RIGHT); }, L"third"},
  };
  for (const Step& s : steps) {
    s.act();
    Frame();
    EXPECT_EQ(box->GetMsgText(), s.text) << s.what;
  }
  Key(vKEY::vK_LEFT);
  Key(vKEY::vK_LEFT);
  Frame();
  EXPECT_EQ(box->GetBackColor(), 163u | 69u << 8 | 30u << 16 | 255u << 24) << "the first page keeps its colour";
  Key(vKEY::vK_RIGHT);
  Frame();
  EXPECT_EQ(box->GetBackColor(), 30u | 30u << 8 | 30u << 16 | 255u << 24)
      << "a page without a colour has the box's own";
  bool destroyed = false;
  box->SetDestroyEvent([](GLWindow*, void* u) { *static_cast<bool*>(u) = true; }, &destroyed);
  Key(vKEY::vK_RETURN, L'\r');
  Frame();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(GLWindow::WinExist(box));
}

// A box keeps a bounded number of pages: the oldest go and are counted.
TEST_F(ShellMessageBox, PagesAreBoundedAndTheLostOnesCounted) {
  HXMessageBox* box = Notice(L"Server Info", L"notice 0");
  Frames(2);
  const size_t total = HXMessageBox::kMaxPages + 50;
  for (size_t i = 1; i < total; ++i) box->AddPage(page(L"Server Info", (L"notice " + std::to_wstring(i)).c_str()));
  box->AddDropped(1000);  // let go before they reached the box
  Frame();
  EXPECT_EQ(box->PageCount(), HXMessageBox::kMaxPages);
  EXPECT_EQ(box->PagesDropped(), 50u + 1000u);
  EXPECT_EQ(box->MoreText(), std::to_wstring(total + 1000 - 1) + L" more");
  EXPECT_EQ(box->GetMsgText(), L"notice " + std::to_wstring(total - 1));
}

// A text taller than the box fills the band between the title and the button
// row and scrolls there; "OK" stays where it is and closes the box.
TEST_F(KeyedMessageBox, ATallTextScrollsAndOkStaysUsable) {
  std::wstring text;
  const int n = 5000;
  for (int i = 1; i <= n; ++i) text += (i > 1 ? L"\n" : L"") + (L"line " + std::to_wstring(i));
  HXMessageBox* box = Notice(L"Server Info", text.c_str());
  Frames(2);
  const int rows = box->VisibleLines();
  ASSERT_GT(rows, 3);
  ASSERT_LT(rows, 20);
  EXPECT_EQ(box->FirstLine(), 0);
  EXPECT_TRUE(golden::MatchesGolden("app", "notice_tall_text", Read()));
  struct Step {
    const char* what;
    std::function<void()> act;
    int first;
  };
  const Step steps[] = {
      {"Down", [&] { Key(vKEY::vK_DOWN); }, 1},
      {"Page Down", [&] { Key(vKEY::vK_PAGE_DOWN); }, 1 + rows},
      {"wheel up", [&] { Ev()->_fireMouseWheel(BiInt(160, 240), 0, 1.0f); }, rows - 2},
      {"End", [&] { Key(vKEY::vK_END); }, n - rows},
      {"Down at the end", [&] { Key(vKEY::vK_DOWN); }, n - rows},
      {"Home", [&] { Key(vKEY::vK_HOME); }, 0},
      {"Up at the top", [&] { Key(vKEY::vK_UP); }, 0},
  };
  for (const Step& s : steps) {
    s.act();
    Frame();
    EXPECT_EQ(box->FirstLine(), s.first) << s.what;
  }
  Key(vKEY::vK_END);
  Frame();
  EXPECT_TRUE(golden::MatchesGolden("app", "notice_tall_text_end", Read()));
  Click(160, 450);  // the OK button
  Frame();
  EXPECT_FALSE(GLWindow::WinExist(box));
}
