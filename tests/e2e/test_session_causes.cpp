// What a lost link leaves on the stage: a notice about the session that went
// does not outlive it, and the reconnect bar says what it waits for and why.
#include "e2e/E2EProgram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/HXReconnect.h"
#include "app/HXReconnectBar.h"

namespace {

using e2e::Session;
using e2e::WaitFor;

std::wstring barLine() {
  return e2e::Locked([] {
    HXReconnectBar* bar = hx_reconnect_bar();
    return bar ? bar->GetSecondLine() : std::wstring();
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
