// Why a connection attempt failed, and how CancelConnect ends one: each
// failure comes from a loopback endpoint that fails in exactly that way, so
// nothing here needs a network or a name server of the system.
#include <future>
#include <memory>

#include "fake_endpoints.h"
#include "session_fixture.h"
#include "support/Waits.h"

using namespace obrin;
using fake::Bytes;

namespace {

fake::Script AcceptingSend(uint32_t id) {
  return [id](fake::Conn& c) {
    AcceptSend(c, Accepted(id));
    c.WaitClosed();
  };
}

fake::Script AnsweringRecv(Bytes answer) {
  return [answer](fake::Conn& c) {
    AcceptRecv(c, answer);
    c.WaitClosed();
  };
}

enum Names { kSystemNames = -1 };

}  // namespace

TEST_F(SessionTest, EveryFailedConnectSaysWhy) {
  obrTimeLimits t = limits_;
  t.connectMs = 300;  // the lookup and the connect that never end give up quickly
  t.handshakeMs = 300;
  SetLimits(t);
  fake::ClosedPort closed;
  fake::FullBacklogPort full;
  ASSERT_TRUE(full.ok());
  fake::Gate release;
  fake::Server silent({[&](fake::Conn&) { release.Wait(); }}, {&release});
  fake::Server hangsUp({[](fake::Conn& c) { c.Close(); }});
  fake::Server wrongPassword({[](fake::Conn& c) {
    AcceptSend(c, {3, 0});
    c.WaitClosed();
  }});
  fake::Server tooMany({AcceptingSend(4), AnsweringRecv({15, 0})});
  fake::Server accepts({AcceptingSend(9), AnsweringRecv({0, 0})});

  struct Case {
    const char* name;
    std::string host;
    uint16_t port;
    int names;  // a fake name server's mode, or kSystemNames
    ConnectError error;
    const char* text;
  } cases[] = {
      {"refused", "127.0.0.1", closed.port(), kSystemNames, ConnectError::kRefused, "The connection was refused."},
      {"unknown host", "no-such-host.example.test", 4000, fake::NameServer::kNoSuchName, ConnectError::kHostNotFound,
       "The host was not found."},
      {"name server silent", "slow-host.example.test", 4000, fake::NameServer::kSilent, ConnectError::kTimedOut,
       "The name lookup got no answer within 300 ms."},
      {"connect never completes", "127.0.0.1", full.port(), kSystemNames, ConnectError::kTimedOut,
       "The server did not answer the connection within 300 ms."},
      {"server silent after the connect", "127.0.0.1", silent.port(), kSystemNames, ConnectError::kTimedOut,
       "The server did not answer the login within 300 ms."},
      {"server hangs up", "127.0.0.1", hangsUp.port(), kSystemNames, ConnectError::kClosedInHandshake,
       "The server closed the connection during the handshake."},
      {"wrong password", "127.0.0.1", wrongPassword.port(), kSystemNames, ConnectError::kLoginRefused,
       "Wrong user name or password."},
      {"too many connections", "127.0.0.1", tooMany.port(), kSystemNames, ConnectError::kLoginRefused,
       "The server has too many connections."},
      // A name under the reserved .invalid domain never exists: not even a
      // silent name server is asked.
      {"reserved invalid name", "no-such-host.invalid", 4000, fake::NameServer::kSilent, ConnectError::kHostNotFound,
       "The host was not found."},
      // A silent name server would hold up any lookup: a dotted address needs none.
      {"accepted", "127.0.0.1", accepts.port(), fake::NameServer::kSilent, ConnectError::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<fake::NameServer> names;
    if (c.names != kSystemNames) names.reset(new fake::NameServer(static_cast<fake::NameServer::Mode>(c.names)));
    RecordingClient client;
    EXPECT_EQ(client.Connect("alice", "pw", c.host, c.port), c.error == ConnectError::kNone);
    EXPECT_EQ(client.LastConnectError(), c.error);
    EXPECT_EQ(client.LastConnectErrorText(), c.text);
    if (names) {
      const bool literal = c.host == "127.0.0.1" || c.host.find(".invalid") != std::string::npos;
      EXPECT_EQ(names->queries() > 0, !literal)
          << (literal ? "a dotted address was looked up" : "the name never reached the resolver asked");
    }
    client.Close();
  }
  // The notice's second line tells these apart.
  EXPECT_STRNE(ConnectErrorText(ConnectError::kRefused), ConnectErrorText(ConnectError::kHostNotFound));
}

// A Cancel from another thread ends the attempt wherever it waits, at once,
// long before the 10 s connect and 25 s handshake limits; no thread stays
// behind in a lookup; and the client's next attempt is not cancelled.
TEST_F(SessionTest, CancelEndsABlockedAttemptAtOnce) {
  obrTimeLimits t = limits_;
  t.connectMs = obrTimeLimits::kConnectMs;
  t.handshakeMs = obrTimeLimits::kHandshakeMs;
  SetLimits(t);
  fake::FullBacklogPort full;
  ASSERT_TRUE(full.ok());
  fake::Gate release;
  fake::Server silent({[&](fake::Conn&) { release.Wait(); }}, {&release});

  struct Case {
    const char* name;
    std::string host;
    uint16_t port;
    bool silentNames;
  } cases[] = {
      {"in the name lookup", "slow-host.example.test", 4000, true},
      {"in the connect", "127.0.0.1", full.port(), false},
      {"in the handshake", "127.0.0.1", silent.port(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<fake::NameServer> names;
    if (c.silentNames) names.reset(new fake::NameServer(fake::NameServer::kSilent));
    const size_t threadsBefore = testwait::ThreadIds().size();
    RecordingClient client;
    std::promise<pid_t> tid;
    auto result = std::async(std::launch::async, [&] {
      tid.set_value(testwait::ThisThreadId());
      return client.Connect("alice", "pw", c.host, c.port);
    });
    const pid_t connecting = tid.get_future().get();
    const bool blocked =
        testwait::Eventually([&] { return testwait::BlockedReading(connecting) && (!names || names->queries() > 0); });
    client.CancelConnect();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the attempt went on";
    ASSERT_TRUE(blocked) << "the attempt never waited";
    EXPECT_FALSE(result.get());
    EXPECT_EQ(client.LastConnectError(), ConnectError::kCancelled);
    EXPECT_TRUE(testwait::Eventually([&] { return testwait::ThreadIds().size() == threadsBefore; }))
        << "a thread outlived the attempt";

    names.reset();
    client.CancelConnect();  // nothing runs: no effect on what follows
    fake::Server accepts({AcceptingSend(3), AnsweringRecv({0, 0})});
    EXPECT_TRUE(client.Connect("alice", "pw", "127.0.0.1", accepts.port()));
    EXPECT_EQ(client.LastConnectError(), ConnectError::kNone);
    client.Close();
  }
}
