// oxa-sim --simulate: the demo's simulated home on the wire, as an integrator
// sees it through a logged-in client.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/OxaSimProcess.h"

namespace {

const std::string kUsers = OXA_TEST_DATA_DIR "/net/users.txt";
const std::string kDemo = OXA_TEST_DATA_DIR "/../../resources/demo/demo.xml";

// Global options come first; the command and its own arguments, passed in more, go last. No
// password is put here: the caller must supply OXA_PASSWORD in the child's environment.
std::vector<std::string> cliArgs(uint16_t port, const std::string& user, std::vector<std::string> more) {
  std::vector<std::string> argv = {OxaSimProcess::ToolPath("oxa-cli"),
                                   "--server",
                                   "127.0.0.1:" + std::to_string(port),
                                   "--user",
                                   user,
                                   "--timeout-ms",
                                   "5000"};
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

// Runs one command as alice to its end. The -100 for a failed start cannot be mistaken for an exit
// status, and lines is then left untouched.
int runCli(uint16_t port, std::vector<std::string> args, std::vector<std::string>* lines = nullptr) {
  OxaProcess cli;
  if (!cli.Start(cliArgs(port, "alice", std::move(args)), {{"OXA_PASSWORD", "wonderland"}}, true)) return -100;
  const int status = cli.Wait(20000);
  if (lines) *lines = cli.Lines();
  return status;
}

}  // namespace

TEST(SimulatedHome, ChangesReachLoggedInClientsWithNothingTouched) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kDemo, "", {"--simulate"}}));
  EXPECT_GE(sim.WaitForLine("simulate: scenario "), 0);
  // The starting values of the interface are the server's values.
  std::vector<std::string> out;
  ASSERT_EQ(runCli(sim.Port(), {"get", "601", "603"}, &out), 0);
  // Values print as hex bytes in wire order: 0000AC41 is the little-endian float 0x41AC0000, which
  // is 21.5.
  EXPECT_EQ(out, (std::vector<std::string>{"601 0000AC41", "603 01"})) << "21.5 °C, Comfort";

  OxaProcess watch;
  ASSERT_TRUE(watch.Start(cliArgs(sim.Port(), "bob", {"watch"}), {{"OXA_PASSWORD", "builder"}}));
  // The watcher must be logged in before the checks below, which read its output.
  ASSERT_GE(sim.WaitForLine("user=bob ready"), 0);
  // "Power now" moves by itself: the appliances cycle within seconds.
  EXPECT_GE(watch.WaitForLine("821 ", 15000), 0) << "no change of power on the wire within 15 s";

  // A scene pressed by one client switches what it names for every client.
  const size_t mark = watch.LineCount();
  ASSERT_EQ(runCli(sim.Port(), {"set", "811", "--byte", "1"}), 0);
  // Both searches start at mark, taken before the press, so earlier output cannot satisfy them and
  // the two changes may arrive in either order.
  EXPECT_GE(watch.WaitForLine("815 01", 5000, mark), 0) << "the active scene";
  EXPECT_GE(watch.WaitForLine("104 FFB347FF", 5000, mark), 0) << "the scene's lamp colour";
  watch.Kill();
}

TEST(SimulatedHome, MalformedScenarioIsLoggedAndTheServerServesItsStartingValues) {
  const std::string bad = std::string(OXA_BUILD_DIR) + "/sim_bad_scenario.txt";
  {
    // The inner scope closes the stream, flushing the text to disk before the server starts and
    // reads it.
    std::ofstream f(bad);
    f << "# fine\ndrift 604 min 2 max 12 step 0.2\n";
  }
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kDemo, "", {"--simulate", "--scenario", bad}}));
  EXPECT_GE(sim.WaitForLine("line 2: drift 604: \"every\" is missing"), 0);
  std::vector<std::string> out;
  ASSERT_EQ(runCli(sim.Port(), {"get", "604"}, &out), 0);
  // This value is text, not a float: 37 2E 30 20 is "7.0 ", C2 B0 the degree sign in UTF-8, 43
  // "C".
  EXPECT_EQ(out, (std::vector<std::string>{"604 372E3020C2B043"})) << "\"7.0 °C\"";
  std::remove(bad.c_str());
}
