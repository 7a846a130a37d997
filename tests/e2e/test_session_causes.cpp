// What a lost link leaves on the stage: a notice about the session that went
// does not outlive it, and the reconnect bar says what it waits for and why.
#include "e2e/E2EProgram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/HXReconnect.h"
#include "app/HXReconnectBar.h"
#include "support/UseLocale.h"
#include "ui/HXStaleMark.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

std::wstring barFirstLine() {
  return e2e::Locked([] {
    HXReconnectBar* bar = hx_reconnect_bar();
    return bar ? bar->GetFirstLine() : std::wstring();
  });
}

std::wstring barLine() {
  return e2e::Locked([] {
    HXReconnectBar* bar = hx_reconnect_bar();
    return bar ? bar->GetSecondLine() : std::wstring();
  });
}

// The mean brightness (0..255) of a rectangle of a frame.
double brightness(const FrameImage& f, const GLRect& r) {
  double sum = 0;
  long n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (const uint8_t* p = f.At(x, y)) {
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++n;
      }
  return n ? sum / static_cast<double>(n) : 0.0;
}

// The control of the first row below the reconnect bar, on screen.
GLRect controlBelowTheBar() {
  return e2e::Locked([] {
    GLRect best{-1, -1, -1, -1};
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (dynamic_cast<HXStaleMark*>(w)) {
        const GLRect r = w->GetScreenRect();
        if (r.top > HXReconnectBar::BarHeight() && (best.top < 0 || r.top < best.top)) best = r;
      }
    return best;
  });
}

// Rows whose control is drawn as stale now.
int staleRows() {
  return e2e::Locked([] {
    int n = 0;
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (auto* m = dynamic_cast<HXStaleMark*>(w))
        if (m->Stale()) ++n;
    return n;
  });
}

// A port that takes connections (the kernel completes them) and never
// answers: nothing accepts, nothing is written.
class SilentPort {
 public:
  explicit SilentPort(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0;
  }
  ~SilentPort() { ::close(fd_); }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

class SessionCauses : public Session {
 protected:
  void TearDown() override {
    Session::TearDown();
    again_.Stop();
    hx_set_reconnect_base_ms(1000);
    hx_set_interface_wait(kInterfaceWaitMs);
  }
  void Restart() {
    std::string error;
    OxaSimProcess::Files f(OXA_E2E_DIR "/users.txt", OXA_E2E_DIR "/home.xml", "",
                           {"--server-version", "sim 9.1", "--heartbeat-ms", "1000", "--port", std::to_string(port_)});
    ASSERT_TRUE(again_.Start(f, &error)) << error;
  }
  OxaSimProcess again_;
  uint16_t port_ = 0;
};

}  // namespace

// The server never sends the interface: its notice shows; the server
// restarts before OK is pressed, the client gets back in by itself, and the
// notice goes with the session it was about. A window opened on the new menu
// is the one on top.
TEST_F(SessionCauses, ANoticeAboutTheLostSessionGoesWhenTheSessionIsBack) {
  hx_set_reconnect_base_ms(50);
  hx_set_interface_wait(1500);
  StartSim();
  ASSERT_TRUE(sim_.Control("interface off"));
  hx_open(&raster);
  FillLogin("alice", "wonderland");
  HXMessageBox* box = WaitBox(L"Interface data uknown error", 8000);
  ASSERT_NE(box, nullptr);
  const uint64_t boxId = e2e::Locked([&] { return box->Id(); });  // its address may serve another window later
  port_ = sim_.Port();
  sim_.Stop();
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr; }, 10000)) << "no reconnect bar";
  Restart();
  HXMenu* menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = hxshell::Live(hxshell::TheShell().menu)) != nullptr; }, 20000))
      << "never back in";
  EXPECT_TRUE(WaitFor([&] { return e2e::Locked([&] { return hxshell::FindWindow(boxId) == nullptr; }); }, 5000))
      << "the notice outlived its session";
  EXPECT_TRUE(WaitFor([] { return hx_reconnect_bar() == nullptr; }));
  const GLRect lights = OpenLightsWindow(menu);
  ASSERT_GE(lights.left, 0) << "the window did not open";
  HXWindow* win = e2e::Locked([] { return HXMenu::gWin; });
  const BiInt sw = FirstSwitch(lights);
  EXPECT_TRUE(WaitFor([&] { return e2e::Locked([&] { return e2e::Reaches(win, sw); }); }))
      << "something covers the window";
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kSession);
}

// A server that takes the connection and never answers: the bar says an
// attempt runs well within 3 s, not the countdown it showed before the try.
TEST_F(SessionCauses, AgainstASilentServerTheBarSaysAnAttemptRuns) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  port_ = sim_.Port();
  sim_.Stop();
  SilentPort silent(port_);
  ASSERT_TRUE(silent.ok());
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr; }, 10000)) << "no reconnect bar";
  const std::wstring first = barLine();
  EXPECT_EQ(first.rfind(L"next try in ", 0), 0u) << std::string(first.begin(), first.end());
  EXPECT_TRUE(WaitFor([&] { return barLine() != first; }, 3000)) << "the bar's text stood still";
  EXPECT_TRUE(WaitFor([] { return barLine() == L"connecting\u2026"; }, 3000));
}

// A port that refuses: the bar names the cause, and its countdown moves by
// the second.
TEST_F(SessionCauses, TheBarNamesTheCauseAndCountsDown) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  sim_.Stop();
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr; }, 10000)) << "no reconnect bar";
  // The second try waits 2 s or so, the third 4 s.
  std::wstring at;
  ASSERT_TRUE(WaitFor(
      [&] {
        at = barLine();
        return at.rfind(L"next try in ", 0) == 0 && at.find(L" (connection refused)") != std::wstring::npos &&
               at.rfind(L"next try in 1 s", 0) != 0;
      },
      10000))
      << std::string(at.begin(), at.end());
  EXPECT_TRUE(WaitFor([&] { return barLine() != at; }, 1500)) << "the countdown stood still";
}

// The bar in the user's language: its lines, the countdown and the cause.
TEST_F(SessionCauses, TheBarSpeaksTheLocalesLanguage) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  testlocale::Use("de_DE.UTF-8");
  struct Restore {
    ~Restore() { testlocale::Use("C"); }
  } restore;
  sim_.Stop();
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr; }, 10000)) << "no reconnect bar";
  EXPECT_EQ(barFirstLine(), L"Verbindung verloren \u2014 verbinde neu\u2026");
  std::wstring at;
  EXPECT_TRUE(WaitFor(
      [&] {
        at = barLine();
        return at.rfind(L"n\u00e4chster Versuch in ", 0) == 0 &&
               at.find(L" (Verbindung abgelehnt)") != std::wstring::npos;
      },
      10000))
      << std::string(at.begin(), at.end());
  const FrameImage f = e2e::Display::Get().NextFrame();
  std::string error;
  SavePng(f, std::string(OXA_BUILD_DIR) + "/golden-out/reconnect_bar_de.png", &error);
}

// The server goes away with a window open: the rows' values are drawn dimmed
// (against their titles, which the bar's veil dims as much) with a mark; once
// the client is back and each value was read again they are drawn as before.
TEST_F(SessionCauses, ValuesLookStaleWhileTheLinkIsDown) {
  hx_set_reconnect_base_ms(50);
  StartSim();
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  const GLRect lights = OpenLightsWindow(menu);
  ASSERT_GE(lights.left, 0);
  const GLRect control = controlBelowTheBar();
  ASSERT_GE(control.top, 0);
  const int h = control.bottom - control.top;
  // The left part of the control (the switch's knob when off), the row's
  // title, and the mark's place in the control's top right corner.
  const GLRect value{control.left + 4, control.top + h / 4, control.left + 40, control.bottom - h / 4};
  const GLRect title{lights.left + 25, value.top, lights.left + 80, value.bottom};
  const GLRect mark{control.right - 8, control.top + 4, control.right - 4, control.top + 8};
  // The switch's value has come and is drawn.
  ASSERT_GE(sim_.WaitForLine("get-parameter sid=5", 5000), 0);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const FrameImage before = e2e::Display::Get().NextFrame();
  ASSERT_FALSE(before.Empty());
  EXPECT_EQ(staleRows(), 0);
  port_ = sim_.Port();
  sim_.Stop();
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() != nullptr && hx_reconnect_bar()->GetCreated(); }, 10000));
  EXPECT_GT(staleRows(), 0);
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const FrameImage down = e2e::Display::Get().NextFrame();
  ASSERT_FALSE(down.Empty());
  const double was = brightness(before, value) / brightness(before, title);
  const double now = brightness(down, value) / brightness(down, title);
  EXPECT_LT(now, was * 0.8) << "the value is not dimmed against its title";
  EXPECT_GT(brightness(down, mark), brightness(before, mark) + 40) << "no mark";

  Restart();
  ASSERT_TRUE(WaitFor([] { return hx_reconnect_bar() == nullptr; }, 20000)) << "never back in";
  ASSERT_TRUE(WaitFor([] { return staleRows() == 0; }, 10000)) << "a value read again still looks stale";
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  const FrameImage after = e2e::Display::Get().NextFrame();
  ASSERT_FALSE(after.Empty());
  EXPECT_NEAR(brightness(after, value), brightness(before, value), 3.0);
  EXPECT_NEAR(brightness(after, mark), brightness(before, mark), 3.0);
  if (HasFailure()) {
    SavePng(before, ::testing::TempDir() + "stale_before.png", nullptr);
    SavePng(down, ::testing::TempDir() + "stale_down.png", nullptr);
    SavePng(after, ::testing::TempDir() + "stale_after.png", nullptr);
  }
}
