// The program's log under load and as the link's failures reach it: several
// threads writing at once, and each failure named by its cause in words.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "fake_endpoints.h"
#include "session_fixture.h"
#include "support/OxaSimProcess.h"
#include "system_log_fixture.h"

using namespace obrin;

namespace {

// Checks the log from two sides: lines written directly by several threads, and lines left behind
// by connections that fail. Each test reads the log back as text through Log() and searches it.
// The connection tests may shorten the time limits, which are shared static state, so the teardown
// resets them before the base class cleans up and later tests don't inherit them.
class LinkLog : public SystemLogTest {
 protected:
  void TearDown() override {
    obrTimeLimits::ResetForTesting();
    SystemLogTest::TearDown();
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
  // The handler sends nothing and waits at the gate, so the client connects but its handshake gets
  // no answer. The handler refers to the gate, which is declared first and so destroyed after the
  // server.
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
    // The old file is let go and removed before path_ is set again, so text from the previous case
    // can't satisfy this one.
    vlog::SetFile("");
    ASSERT_TRUE(vlog::Flush());
    Remove();
    vlog::SetFile(path_);
    RecordingClient client;
    EXPECT_FALSE(client.Connect("alice", "s3cret-Pa55", c.host, c.port));
    const std::string log = Log();
    EXPECT_NE(log.find(c.cause), std::string::npos) << log;
    EXPECT_NE(log.find(" ERROR net: "), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret-Pa55"), std::string::npos) << log;
  }
  // Lets the waiting handler return before the server goes out of scope.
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
