// What a window sends as it goes reaches the server: the weekly program's
// block when its window is closed, when the user logs out from the settings
// window with the week open, and when the program quits with it open; and a
// held bell key's release when the session ends under it.
#include "e2e/E2EProgram.h"
#include "../../tools/common/HexText.h"
#include "elements/HXChrTemp.h"
#include "elements/HXChrThermo.h"
#include "elements/HXSlider.h"
#include "elements/HXSwitch.h"
#include "ui/HXKeyNav.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

class LastChanges : public Session {
 protected:
  // The open weekly program, once its hours are built.
  HXChrThermo* WaitWeek() {
    HXChrThermo* found = nullptr;
    WaitFor([&] {
      hxshell::WinLock lock;
      for (GLWindow* w : GLWindow::GetWindowsArray())
        if (auto* t = dynamic_cast<HXChrThermo*>(w))
          if (t->GetHour(0) && t->GetHour(0)->GetSlider() && t->GetHour(0)->GetSlider()->GetHitRect().right > 0)
            found = t;
      return found != nullptr;
    });
    return found;
  }
  // Logs in, opens the week, drags Monday 00:00 and turns the program on;
  // returns the hex text of the block the server must receive.
  std::string EditWeek() {
    StartSim(OXA_E2E_DIR "/week.xml");
    HXMenu* menu = OpenAndLogIn();
    EXPECT_NE(menu, nullptr);
    if (!menu) return "";
    EXPECT_GE(OpenLightsWindow(menu).left, 0);
    week_ = WaitWeek();
    EXPECT_NE(week_, nullptr);
    if (!week_) return "";
    BiInt from, to, sw;
    {
      hxshell::WinLock lock;
      HXSlider* s = week_->GetHour(0)->GetSlider();
      const GLRect r = s->GetScreenRect();
      const int y = (r.top + r.bottom) / 2;
      from = BiInt(r.left + s->GrabLeft() + s->GrabWidth() / 2, y);
      to = BiInt(r.left + r.Width() * 2 / 3, y);
      const GLRect q = week_->GetSwitch()->GetScreenRect();
      sw = BiInt((q.left + q.right) / 2, (q.top + q.bottom) / 2);
    }
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, from, 0);
    for (int i = 1; i <= 6; ++i) Ev()->_fireMouseMove(BiInt(from.x + (to.x - from.x) * i / 6, from.y), 1);
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, to, 0);
    Click(sw.x, sw.y);
    // The display thread dispatches the input; read what it made of it after.
    EXPECT_TRUE(e2e::DisplayCaughtUp());
    const HXChrProgram p = week_->GetProgram();
    EXPECT_TRUE(p.Dirty());
    EXPECT_TRUE(p.On());
    EXPECT_NE(p.At(0, 0), HXChrProgram::kDefault);
    const std::vector<unsigned char> b = p.Block();
    return "cmd=8 parameter-change sid=607 value=" + HexText(b.data(), b.size());
  }
  bool Delivered(const std::string& line, size_t from) { return sim_.WaitForLine(line, 8000, from) >= 0; }
  HXChrThermo* week_ = nullptr;
};

}  // namespace

TEST_F(LastChanges, TheWeekArrivesWholeWhenItsWindowCloses) {
  const std::string line = EditWeek();
  ASSERT_FALSE(line.empty());
  const size_t mark = sim_.LineCount();
  // Nothing leaves while the window is open: a change sent after the edit
  // (the "All off" command icon of the narrowed menu beside the window)
  // arrives, and no block came before it or with it.
  HXMenu* menu = e2e::Locked([] { return hxshell::Live(hxshell::TheShell().menu); });
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickIcon(menu, 1));
  ASSERT_TRUE(Delivered("cmd=8 parameter-change sid=9 value=01", mark));
  const std::vector<std::string> lines = sim_.Lines();
  for (size_t i = mark; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].find("sid=607"), std::string::npos) << "left while the window was open: " << lines[i];
  ClickWindow(e2e::Locked([&] { return static_cast<GLWindow*>(menu->GetBack()); }));
  EXPECT_TRUE(Delivered(line, mark));
}

TEST_F(LastChanges, TheWeekArrivesAfterALogoutFromTheSettingsWindow) {
  const std::string line = EditWeek();
  ASSERT_FALSE(line.empty());
  const size_t mark = sim_.LineCount();
  {
    hxshell::WinLock lock;  // the event thread's way to make windows
    OpenSettings();
  }
  HXWSettings* s = WaitLive(hxshell::TheShell().settings);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(WaitFor([&] { return s->GetButton(HXWSettings::kLogout) != nullptr; }));
  ClickWindow(e2e::Locked([&] { return s->GetButton(HXWSettings::kLogout); }));
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 15000), nullptr);
  EXPECT_TRUE(Delivered(line, mark));
}

TEST_F(LastChanges, TheWeekArrivesWhenTheProgramQuitsWithItOpen) {
  const std::string line = EditWeek();
  ASSERT_FALSE(line.empty());
  const size_t mark = sim_.LineCount();
  hx_close();
  EXPECT_TRUE(Delivered(line, mark));
  // The display loop again, for the tests that follow in this process.
  ASSERT_TRUE(RasterStart(&e2e::Display::Get().Ctx()));
}

TEST_F(LastChanges, AHeldBellIsReleasedWhenTheSessionEnds) {
  StartSim(OXA_E2E_DIR "/bell.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  const GLRect wr = OpenLightsWindow(menu);
  ASSERT_GE(wr.left, 0);
  const BiInt bell = FirstSwitch(wr);
  const size_t mark = sim_.LineCount();
  Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, bell, 0);
  ASSERT_TRUE(Delivered("cmd=8 parameter-change sid=8 value=01", mark));
  hx_background();  // the logout, with the key still held
  EXPECT_TRUE(Delivered("cmd=8 parameter-change sid=8 value=00", mark));
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 15000), nullptr);
}

// The keyboard edits an hour as a drag does: Right three times on Monday
// 00:00 steps its cursor and its label up from where they were (not from
// the slider's minimum), and the block sent when the window closes holds
// the new value.
TEST_F(LastChanges, KeyStepsOnAnHourAreSentWhenTheWindowCloses) {
  StartSim(OXA_E2E_DIR "/week.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(OpenLightsWindow(menu).left, 0);
  week_ = WaitWeek();
  ASSERT_NE(week_, nullptr);
  HXSlider* slider = e2e::Locked([&] { return week_->GetHour(0)->GetSlider(); });
  const float before = e2e::Locked([&] { return week_->GetHour(0)->GetTempVal(); });
  const std::wstring label = e2e::Locked([&] { return week_->GetHour(0)->GetText(); });
  auto key = [&](unsigned long code, const wchar_t* text) {
    Ev()->_fireKeyDown(code, nullptr, text, 0);
    Ev()->_fireKeyUp(code, nullptr, text, 0);
    ASSERT_TRUE(e2e::DisplayCaughtUp());
  };
  for (int i = 0; i < 60 && e2e::Locked([] { return hxkeynav::Focused(); }) != slider; ++i) key(48, L"\t");
  ASSERT_EQ(e2e::Locked([] { return hxkeynav::Focused(); }), slider) << "Tab never reached the hour's slider";
  for (int i = 0; i < 3; ++i) key(124, L"");  // Right
  const float after = e2e::Locked([&] { return week_->GetHour(0)->GetTempVal(); });
  EXPECT_GT(after, before) << "the cursor went down, not up";
  EXPECT_NEAR(after, before + 3 * 0.01f * HXChrTemp::kSpan, 0.2f);
  EXPECT_NE(e2e::Locked([&] { return week_->GetHour(0)->GetText(); }), label) << "the label kept the old value";
  const HXChrProgram p = e2e::Locked([&] { return week_->GetProgram(); });
  ASSERT_TRUE(p.Dirty());
  const std::vector<unsigned char> b = p.Block();
  const std::string line = "cmd=8 parameter-change sid=607 value=" + HexText(b.data(), b.size());
  const size_t mark = sim_.LineCount();
  ClickWindow(e2e::Locked([&] { return static_cast<GLWindow*>(menu->GetBack()); }));
  EXPECT_TRUE(Delivered(line, mark)) << "the changed block never reached the server";
}
