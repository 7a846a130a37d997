// Message boxes: notices with "OK", progress boxes without, multi-line text,
// text changed while shown, background colours of server notices.
#include "app/test_shell_scene.h"

#include "base/vMutex.h"
#include "elements/HXMessageBox.h"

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
