// oxa-sim started without a terminal (in the background, by a script or a
// service): it keeps serving with its standard input at its end, empty or
// closed altogether, and ends on a signal or on "quit".
#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/OxaSimProcess.h"

namespace {

const std::string kUsers = OXA_TEST_DATA_DIR "/net/users.txt";
const std::string kInterface = OXA_TEST_DATA_DIR "/net/interface.xml";

// How the server's standard input looks. The sim is started by a shell that
// execs it, so the process we signal is the server itself.
struct Detached {
  const char* name;
  const char* redirect;  // shell redirection of descriptor 0
  int stopSignal;
};

void PrintTo(const Detached& c, std::ostream* os) {
  *os << c.name;
}

const Detached kCases[] = {
    {"InputAtItsEnd", "", SIGTERM},              // our pipe, closed right after the start
    {"InputFromDevNull", "</dev/null", SIGINT},  // `oxa-sim ... &` in a script
    {"InputClosed", "<&-", SIGTERM},             // no descriptor 0 at all
};

class SimWithoutTerminal : public ::testing::TestWithParam<Detached> {};

uint16_t listeningPort(OxaProcess& sim) {
  const long at = sim.WaitForLine("listening ", 10000);
  if (at < 0) return 0;
  const std::string line = sim.Lines()[static_cast<size_t>(at)];
  return static_cast<uint16_t>(std::stoul(line.substr(line.rfind(':') + 1)));
}

int cliGet(uint16_t port, std::vector<std::string>* lines) {
  OxaProcess cli;
  if (!cli.Start({OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(port), "--user",
                  "alice", "--timeout-ms", "5000", "get", "5"},
                 {{"OXA_PASSWORD", "wonderland"}}, true))
    return -100;
  const int status = cli.Wait(20000);
  *lines = cli.Lines();
  return status;
}

}  // namespace

TEST_P(SimWithoutTerminal, ServesALoginAndEndsOnASignal) {
  const Detached& c = GetParam();
  const std::string command = "exec '" + OxaSimProcess::ToolPath("oxa-sim") + "' --port 0 --users '" + kUsers +
                              "' --interface '" + kInterface + "' " + c.redirect;
  OxaProcess sim;
  ASSERT_TRUE(sim.Start({"/bin/sh", "-c", command}, {}, true));
  sim.CloseInput();
  const uint16_t port = listeningPort(sim);
  ASSERT_NE(port, 0) << "no listening line";

  std::vector<std::string> out;
  EXPECT_EQ(cliGet(port, &out), 0);
  EXPECT_EQ(out, std::vector<std::string>{"5 "});
  EXPECT_GE(sim.WaitForLine("user=alice ready"), 0);
  for (const std::string& line : sim.Lines()) EXPECT_EQ(line.find("stopped"), std::string::npos) << line;

  ASSERT_EQ(::kill(sim.Pid(), c.stopSignal), 0);
  EXPECT_EQ(sim.Wait(10000), 0);
  EXPECT_GE(sim.WaitForLine("stopped", 1000), 0);
}

INSTANTIATE_TEST_SUITE_P(Detached, SimWithoutTerminal, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Detached>& i) { return std::string(i.param.name); });

TEST(SimControlLines, QuitStillEndsItWhileItsInputIsOpen) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface}));
  sim.Stop();  // "quit" on its input
  EXPECT_GE(sim.WaitForLine("stopped", 5000), 0);
}

TEST(SimControlLines, ExitOnEofEndsItWhenAsked) {
  OxaProcess sim;
  ASSERT_TRUE(
      sim.Start({OxaSimProcess::ToolPath("oxa-sim"), "--port", "0", "--users", kUsers, "--exit-on-eof"}, {}, true));
  ASSERT_NE(listeningPort(sim), 0);
  sim.CloseInput();
  EXPECT_EQ(sim.Wait(10000), 0);
}

// An open session (whose send connection is read by a thread of its own) does
// not keep the server from ending, on "quit" or on a signal, and its client
// learns that the connection is gone.
TEST(SimControlLines, EndsWithASessionOpen) {
  struct Case {
    const char* name;
    int signal;  // 0: "quit" on its input
  } cases[] = {{"quit", 0}, {"SIGTERM", SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxaProcess sim;
    ASSERT_TRUE(sim.Start(
        {OxaSimProcess::ToolPath("oxa-sim"), "--port", "0", "--users", kUsers, "--interface", kInterface}, {}, true));
    const uint16_t port = listeningPort(sim);
    ASSERT_NE(port, 0);
    OxaProcess watch;
    ASSERT_TRUE(watch.Start(
        {OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(port), "--user", "bob", "watch"},
        {{"OXA_PASSWORD", "builder"}}, true));
    ASSERT_GE(sim.WaitForLine("user=bob ready", 10000), 0);
    sim.WriteLine("set 5 02");
    ASSERT_GE(watch.WaitForLine("5 02", 10000), 0);

    if (c.signal)
      ASSERT_EQ(::kill(sim.Pid(), c.signal), 0);
    else
      ASSERT_TRUE(sim.WriteLine("quit"));
    EXPECT_EQ(sim.Wait(10000), 0);
    EXPECT_GE(sim.WaitForLine("stopped", 1000), 0);
    EXPECT_EQ(watch.Wait(10000), 1);
  }
}
