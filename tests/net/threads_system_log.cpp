// The program's log under load and as the link's failures reach it: several
// threads writing at once, and each failure named by its cause in words.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fake_endpoints.h"
#include "session_fixture.h"
#include "support/OxaSimProcess.h"
#include "system_log_fixture.h"

using namespace obrin;
using fake::Bytes;

namespace {

class LinkLog : public SystemLogTest {
 protected:
  void TearDown() override {
    obrTimeLimits::ResetForTesting();
    SystemLogTest::TearDown();
  }
  // An empty log for the next case.
  void FreshLog() {
    vlog::SetFile("");
    ASSERT_TRUE(vlog::Flush());
    Remove();
    vlog::SetFile(path_);
  }
};

}  // namespace

TEST_F(SystemLogTest, ConcurrentWritersLeaveWholeLinesInOrder) {
  vlog::SetCapBytes(0);
  constexpr int kThreads = 4, kLines = 400;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      // The tail is 40 copies of the writer's own letter, 'c' for writer 2, so a piece of another
      // thread's line inside this one breaks the comparison below.
      for (int i = 0; i < kLines; ++i)
        vlog::Writef(vlog::Severity::Warning, "load", "writer %d line %d %s", t, i, std::string(40, 'a' + t).c_str());
    });
  for (auto& w : writers) w.join();

  const std::string log = Log();
  // Holds the line number expected next from each writer. Threads may interleave freely, but a
  // lost, repeated or swapped line within one writer fails.
  int next[kThreads] = {};
  size_t lines = 0;
  for (size_t from = 0, nl; (nl = log.find('\n', from)) != std::string::npos; from = nl + 1, ++lines) {
    const std::string l = log.substr(from, nl - from);
    int t = -1, i = -1;
    char tail[64] = {};
    const size_t at = l.find("load: ");
    ASSERT_NE(at, std::string::npos) << l;
    ASSERT_EQ(std::sscanf(l.c_str() + at, "load: writer %d line %d %63s", &t, &i, tail), 3) << l;
    ASSERT_TRUE(t >= 0 && t < kThreads) << l;
    EXPECT_EQ(i, next[t]++) << l;  // each thread's lines whole and in its order
    EXPECT_EQ(std::string(tail), std::string(40, 'a' + t)) << l;
  }
  // 4 writers of 400 lines make 1600. The count catches lines missing at a writer's end, which the
  // order check can't see.
  EXPECT_EQ(lines, size_t(kThreads * kLines));
}

TEST_F(LinkLog, EachFailedConnectionNamesItsCause) {
  obrTimeLimits t;
  t.handshakeMs = 300;  // the silent server below times out quickly
  obrTimeLimits::SetForTesting(t);
  fake::ClosedPort closed;
  fake::NameServer names(fake::NameServer::kNoSuchName);  // no network needed to fail a name
  fake::Gate release;
  fake::Server silent({[&](fake::Conn&) { release.Wait(); }}, {&release});

  struct Case {
    const char* name;
    std::string host;
    uint16_t port;
    const char* cause;
  } cases[] = {
      {"refused", "127.0.0.1", closed.port(), "Connection refused"},
      {"unknown host", "no-such-host.example.test", 4000, "host not found"},
      {"silent server", "127.0.0.1", silent.port(), "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLog();
    RecordingClient client;
    EXPECT_FALSE(client.Connect("alice", "s3cret-Pa55", c.host, c.port));
    const std::string log = Log();
    EXPECT_NE(log.find(c.cause), std::string::npos) << log;
    EXPECT_NE(log.find(" ERROR net: "), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret-Pa55"), std::string::npos) << log;
  }
  release.Open();
}

TEST_F(LinkLog, AWrongPasswordIsLoggedAsAuthenticationWithoutThePassword) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({OXA_TEST_DATA_DIR "/net/users.txt", OXA_TEST_DATA_DIR "/net/interface.xml"}));
  const std::string wrong = "Not-Wonderland-7";
  RecordingClient client;
  EXPECT_FALSE(client.Connect("alice", wrong.c_str(), "127.0.0.1", sim.Port()));
  const std::string log = Log();
  EXPECT_NE(log.find("The server refused the login: authentication failed"), std::string::npos) << log;
  EXPECT_EQ(log.find(wrong), std::string::npos) << log;
  EXPECT_EQ(log.find("alice"), std::string::npos) << log;  // nor who tried
}

// Fault peers, each failing at one exact point, and the log lines they leave:
// what happened, in words, and nothing that did not (no system error left
// over from an earlier call, no close the peer never made).
TEST_F(LinkLog, FaultPeersAreLoggedAsWhatHappened) {
  obrTimeLimits t;
  t.handshakeMs = 300;
  t.frameMs = 300;
  obrTimeLimits::SetForTesting(t);
  fake::ClosedPort closed;
  fake::Gate release;
  // The login request, cut in two: its first half.
  Bytes request;
  obrPutU16(request, cmdAuthRequest);
  obrPutU32(request, 0);
  Bytes frame;
  obrNetDataMessage::Transform(request, &frame);
  const Bytes half(frame.begin(), frame.begin() + static_cast<long>(frame.size() / 2));
  fake::Server silent({[&](fake::Conn&) { release.Wait(); }}, {&release});
  fake::Server halfFrame({[&](fake::Conn& c) {
                           c.SendRaw(half);
                           release.Wait();
                         }},
                         {&release});
  fake::Server closesMidFrame({[&](fake::Conn& c) {
    c.SendRaw(half);
    c.Close();
  }});
  // Asks for the login, takes it, and never answers.
  fake::Server stalls({[&](fake::Conn& c) {
                        c.SendCode(cmdAuthRequest);
                        Bytes cred;
                        c.RecvFrame(&cred);
                        release.Wait();
                      }},
                      {&release});
  struct Case {
    const char* name;
    uint16_t port;
    std::vector<std::string> says;
    std::vector<std::string> never;
  } cases[] = {
      {"refused", closed.port(), {"Connection refused"}, {"timed out", "closed"}},
      {"silent", silent.port(), {"No login request from the server: timed out"}, {"closed", "error number", "Success"}},
      {"half a frame",
       halfFrame.port(),
       {"timed out in the middle of a frame", "No login request from the server: timed out"},
       {"server closed", "was closed", "error number", "Success", "refused"}},
      {"a close mid-frame",
       closesMidFrame.port(),
       {"No login request from the server: the server closed the connection"},
       {"timed out", "error number", "Success"}},
      {"a stall",
       stalls.port(),
       {"No answer to the login: timed out"},
       {"closed", "error number", "Success", "refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLog();
    RecordingClient client;
    EXPECT_FALSE(client.Connect("alice", "pw", "127.0.0.1", c.port));
    client.Close();
    const std::string log = Log();
    for (const std::string& s : c.says) EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
    for (const std::string& s : c.never) EXPECT_EQ(log.find(s), std::string::npos) << s << "\n" << log;
  }
  release.Open();
}
