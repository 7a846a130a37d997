// A failed connect says why on the notice's second line, and "Connecting..."
// can be cancelled.
#include "e2e/E2EProgram.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using e2e::Session;
using e2e::WaitFor;

class ConnectFailure : public Session {
 protected:
  // The login window's own path, with this address.
  void OnDisplayConnect(const std::string& address) {
    // The lambda owns a copy of the address, so the pointer from c_str() stays valid for the whole
    // call, whenever the display gets to it.
    hxshell::OnDisplay([address] { connect(address.c_str(), "alice", "wonderland"); });
    ASSERT_TRUE(e2e::DisplayCaughtUp());
  }
};

// A port that takes connections and never says a word (the kernel completes
// them; nobody accepts).
class MuteListener {
 public:
  MuteListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    // The zeroed sin_port asks the kernel for a free port, and getsockname reads back the one it
    // chose. If any of the three calls fails, port_ stays 0, which the test checks before using
    // it.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~MuteListener() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Returns null until the live message box has a Cancel button that has been created, so a caller
// can poll it.
HXButton* cancelButton() {
  HXMessageBox* box = hxshell::Live(hxshell::TheShell().msg);
  if (!box) return nullptr;
  for (size_t i = 0; i < box->GetChildCount(); ++i)
    if (auto* b = dynamic_cast<HXButton*>(box->GetChild(i)))
      if (b->GetCaption() == L"Cancel" && b->GetCreated()) return b;
  return nullptr;
}

}  // namespace

TEST_F(ConnectFailure, TheNoticeSaysWhy) {
  StartSim();
  const std::string refusing = Address();
  sim_.Stop();  // its port now refuses
  struct Case {
    std::string address;
    const wchar_t* text;
  };
  // One address fails at the TCP connect, the other at the name lookup: .invalid is a reserved
  // top-level domain that never resolves.
  const Case cases[] = {
      {refusing, L"Connection failed\nThe connection was refused."},
      {"no-such-host.invalid", L"Connection failed\nThe host was not found."},
  };
  hx_open(&raster);
  ASSERT_NE(WaitLive(hxshell::TheShell().login), nullptr);
  for (const Case& c : cases) {
    OnDisplayConnect(c.address);
    // Waits on the first line only, so a wrong reason fails the text comparison below and shows
    // what was said instead of timing out.
    HXMessageBox* box = WaitBoxStarting(L"Connection failed", 12000);
    ASSERT_NE(box, nullptr) << c.address;
    EXPECT_EQ(e2e::Locked([&] { return box->GetMsgText(); }), c.text) << c.address;
    EXPECT_EQ(e2e::Locked([&] { return box->GetLines().size(); }), 2u) << c.address;
    PressOk(box);
    ASSERT_TRUE(WaitGone(box));
    // The next case must not start its connect while this attempt's session is still busy.
    ASSERT_TRUE(WaitFor([] { return !hx_session_busy(); }));
  }
}

TEST_F(ConnectFailure, CancelEndsTheAttemptAtOnceAndTheNextLogsIn) {
  // The TCP connect to this port succeeds, so the attempt hangs waiting for an answer and
  // "Connecting..." stays up to be cancelled.
  MuteListener mute;
  ASSERT_GT(mute.Port(), 0);
  StartSim();
  hx_open(&raster);
  HXLogIn* login = WaitLive(hxshell::TheShell().login);
  ASSERT_NE(login, nullptr);
  OnDisplayConnect("127.0.0.1:" + std::to_string(mute.Port()));
  HXButton* cancel = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (cancel = cancelButton()) != nullptr; })) << "\"Connecting...\" has no Cancel";
  ClickWindow(cancel);
  // Back at once: the handshake's own time-out is 25 s.
  ASSERT_TRUE(WaitFor([&] { return hxshell::Live(hxshell::TheShell().msg) == nullptr && login->GetEnabled(); }, 3000));
  EXPECT_EQ(hxshell::TheShell().GetState(), hxshell::State::kLogin);
  // Order matters here: once the workers have ended and the display has run what they queued, no
  // late notice can appear after the TopBox check.
  ASSERT_TRUE(hxshell::JoinWorkers(5000)) << "the cancelled attempt still runs";
  ASSERT_TRUE(e2e::DisplayCaughtUp());
  EXPECT_EQ(TopBox(), nullptr) << "the cancelled attempt left a notice";
  FillLogin("alice", "wonderland");
  EXPECT_NE(WaitMenu(), nullptr);
}
