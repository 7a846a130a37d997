// Things that happen at once: the program closes while a handshake waits, the
// user logs out while a server notice is on its way, the server reloads while
// a notice is shown. Run under ThreadSanitizer as well.
#include "e2e/E2EProgram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using e2e::Session;
using e2e::WaitFor;

class Overlaps : public Session {};

// A server that accepts connections and never says a word: a handshake with
// it waits for its full time limit unless it is closed.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof(a);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
    accepter_ = std::thread([this] {
      for (;;) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        ++accepted_;
        held_.push_back(c);
      }
    });
  }
  ~SilentServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    accepter_.join();
    for (int c : held_) ::close(c);
  }
  int Port() const { return port_; }
  int Accepted() const { return accepted_.load(); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::vector<int> held_;  // only the accepter touches it until it is joined
  std::thread accepter_;
};

}  // namespace

TEST_F(Overlaps, ClosingDuringAStalledHandshakeEndsTheAttemptAtOnce) {
  SilentServer silent;
  ASSERT_GT(silent.Port(), 0);
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  // The login window's own path, with the silent server's address.
  const std::string address = "127.0.0.1:" + std::to_string(silent.Port());
  connect(address.c_str(), "alice", "wonderland");
  ASSERT_TRUE(WaitFor([&] { return silent.Accepted() >= 1; }));
  // What shutdown does once the display has stopped: close the session and
  // join the workers. The handshake would otherwise wait out its 25 s.
  hxshell::TheShell().net.Close();
  EXPECT_TRUE(hxshell::JoinWorkers(5000)) << "the connect worker still waits in the handshake";
  EXPECT_NE(WaitBoxStarting(L"Connection failed\n"), nullptr);
}

// Quitting while a connect worker waits in a stalled handshake: the program
// closes the session, which ends the handshake, and joins every thread it
// started; a settings save made just before is on disk when the shutdown returns.
TEST_F(Overlaps, QuittingDuringAStalledHandshakeJoinsEveryThreadAndKeepsTheLastSave) {
  SilentServer silent;
  ASSERT_GT(silent.Port(), 0);
  hx_open(&raster);
  ASSERT_NE(WaitLive(hxshell::TheShell().login), nullptr);
  const std::string address = "127.0.0.1:" + std::to_string(silent.Port());
  connect(address.c_str(), "alice", "wonderland");
  ASSERT_TRUE(WaitFor([&] { return silent.Accepted() >= 1; }));
  HXSettings st;
  st.fahrenheit = true;
  st.show_welcome = false;
  hxio::SaveSettings(work_ + kSettingsFileName, st);
  const uint64_t frames = e2e::Display::Get().FramesShown();

  hx_close();
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kShuttingDown);
  EXPECT_TRUE(hxshell::JoinWorkers(0)) << "a worker outlived the shutdown";
  EXPECT_GT(e2e::Display::Get().FramesShown(), frames) << "the shutdown box was never drawn";
  HXSettings back;
  ASSERT_TRUE(hx_read_settings(work_ + kSettingsFileName, back));
  EXPECT_TRUE(back.fahrenheit);
  EXPECT_FALSE(back.show_welcome);
  // Nothing starts once the program is shutting down.
  connect(address.c_str(), "alice", "wonderland");
  EXPECT_TRUE(hxshell::JoinWorkers(0));
  EXPECT_EQ(silent.Accepted(), 1);
  // The display loop again, for the tests that follow in this process. The
  // attempt the shutdown ended shows nothing (no notice, no login window).
  ASSERT_TRUE(RasterStart(&e2e::Display::Get().Ctx()));
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(FindBoxStarting(L"Connection failed"), nullptr);
  EXPECT_EQ(e2e::Locked([] { return hxshell::Live(hxshell::TheShell().login); }), nullptr);
}

TEST_F(Overlaps, LogoutWhileAServerNoticeArrives) {
  StartSim();
  ASSERT_NE(OpenAndLogIn(), nullptr);
  HXWSettings* s = OpenSettingsWindow();
  ASSERT_NE(s, nullptr);
  GLWindow* logout = nullptr;
  {
    hxshell::WinLock lock;
    logout = s->GetButton(HXWSettings::kLogout);
  }
  ASSERT_NE(logout, nullptr);
  ASSERT_TRUE(sim_.Control("info 1 boiler pressure low"));
  ClickWindow(logout);  // the notice and the logout race each other
  ASSERT_NE(WaitLive(hxshell::TheShell().login, 10000), nullptr);
  EXPECT_TRUE(WaitFor([] { return !hx_session_busy(); }));
  EXPECT_EQ(hxshell::CurrentTree().get(), nullptr);
  // Whatever the order, the login window is usable again.
  FillLogin("alice", "wonderland");
  EXPECT_NE(WaitMenu(), nullptr);
}

TEST_F(Overlaps, ReloadWhileANoticeIsShown) {
  StartSim();
  HXMenu* first = OpenAndLogIn();
  ASSERT_NE(first, nullptr);
  const int freedBefore = hxshell::FreedTreeCount();
  ASSERT_TRUE(sim_.Control("info 0 door bell"));
  HXMessageBox* bell = WaitBox(L"door bell");
  ASSERT_NE(bell, nullptr);
  ASSERT_TRUE(sim_.Control("reload"));
  ASSERT_TRUE(WaitGone(first, 10000));
  HXMenu* second = WaitMenu();
  ASSERT_NE(second, nullptr);
  // The old tree went with its last window, without any wait.
  EXPECT_TRUE(WaitFor([&] { return hxshell::FreedTreeCount() == freedBefore + 1; }));
  EXPECT_NE(hxshell::CurrentTree().get(), nullptr);
}
