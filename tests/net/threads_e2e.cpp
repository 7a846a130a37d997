// The link, oxa-sim and oxa-cli end to end on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "session_fixture.h"
#include "support/OxaSimProcess.h"

using namespace obrin;

namespace {

// The tests log in from this file as alice (wonderland) and bob (builder), and expect carol to be
// refused as disabled. Changing an account here breaks several tests.
const std::string kUsers = OXA_TEST_DATA_DIR "/net/users.txt";
// One test compares this file byte for byte with the client's output after adding a newline to
// each line, so it has to end with a newline itself.
const std::string kInterface = OXA_TEST_DATA_DIR "/net/interface.xml";

// Runs oxa-cli to its end; returns the exit status, output lines in *lines.
int runCli(uint16_t port, const std::string& user, const std::string& password, std::vector<std::string> args,
           std::vector<std::string>* lines = nullptr) {
  // The login options come first and args is appended after them, so args may start with a further
  // option such as --password-file before the command.
  std::vector<std::string> argv = {OxaSimProcess::ToolPath("oxa-cli"),
                                   "--server",
                                   "127.0.0.1:" + std::to_string(port),
                                   "--user",
                                   user,
                                   "--timeout-ms",
                                   "5000"};
  argv.insert(argv.end(), args.begin(), args.end());
  OxaProcess cli;
  // -100 lies outside the 0 to 255 range of an exit status, so a failed start can't pass for an
  // expected result. *lines keeps its old content in that case.
  if (!cli.Start(argv, {{"OXA_PASSWORD", password}}, true)) return -100;
  const int status = cli.Wait(20000);
  // Read after Wait, once the process has finished writing. The assignment replaces the old
  // content, so a test can reuse one vector over several runs.
  if (lines) *lines = cli.Lines();
  return status;
}

// Reads to the end of the stream without asking for a size, which also suits files under /proc. A
// file that can't be opened gives an empty string, so callers must check for that where it
// matters.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(EndToEnd, SetIsEchoedToASecondWatchingClientAndReadBack) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface}));
  OxaProcess watch;
  ASSERT_TRUE(watch.Start({OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(sim.Port()),
                           "--user", "bob", "watch", "--count", "2"},
                          {{"OXA_PASSWORD", "builder"}}));
  // The changes below must not be sent before bob's session is up, or the watcher could miss one
  // and never reach its count of 2.
  ASSERT_GE(sim.WaitForLine("user=bob ready"), 0);

  std::vector<std::string> out;
  EXPECT_EQ(runCli(sim.Port(), "alice", "wonderland", {"set", "5", "--byte", "1"}, &out), 0);
  EXPECT_EQ(out, std::vector<std::string>{"5 01"});
  EXPECT_EQ(runCli(sim.Port(), "alice", "wonderland", {"set", "6", "--float", "1.5"}, &out), 0);
  // 1.5 as a 32-bit float is 0x3FC00000; its bytes are printed lowest first, hence 0000C03F.
  EXPECT_EQ(out, std::vector<std::string>{"6 0000C03F"});
  EXPECT_GE(sim.WaitForLine("cmd=8 parameter-change sid=5 value=01"), 0);

  // The watcher ends by itself with status 0 after the second change; nothing here stops it.
  EXPECT_EQ(watch.Wait(10000), 0);
  EXPECT_EQ(watch.Lines(), (std::vector<std::string>{"5 01", "6 0000C03F"}));

  // Each run is a new process with its own login, so the values read back were kept by the
  // simulator. Answers come in the order asked, and 99, which was never set, gives its number and
  // a space with no value.
  EXPECT_EQ(runCli(sim.Port(), "alice", "wonderland", {"get", "6", "5", "99"}, &out), 0);
  EXPECT_EQ(out, (std::vector<std::string>{"6 0000C03F", "5 01", "99 "}));
  // The server's log shows every login, never a password.
  for (const std::string& line : sim.Lines()) EXPECT_EQ(line.find("wonderland"), std::string::npos) << line;
}

TEST(EndToEnd, SimulatorRefusesToStartWithABadUsersFile) {
  const std::string bad = std::string(OXA_BUILD_DIR) + "/net_bad_users.txt";
  {
    // The stream lives in its own block so that the line is flushed and the file closed before the
    // simulator reads it.
    std::ofstream out(bad);
    out << "dave\n";  // a user without a password
  }
  // Covers a file that exists but is malformed and one that doesn't exist; both must end in status
  // 1 and a single line of explanation.
  for (const std::string& users : {bad, std::string(OXA_BUILD_DIR) + "/net_no_such_users.txt"}) {
    OxaProcess sim;
    ASSERT_TRUE(sim.Start({OxaSimProcess::ToolPath("oxa-sim"), "--port", "0", "--users", users}, {}, true));
    EXPECT_EQ(sim.Wait(10000), 1);
    ASSERT_EQ(sim.Lines().size(), 1u);
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(sim.Lines()[0].rfind("oxa-sim: ", 0), 0u) << sim.Lines()[0];
  }
  std::remove(bad.c_str());
}

TEST(EndToEnd, InterfaceBlockArrivesDecipheredAndInfoAnswers) {
  OxaSimProcess sim;
  // The third entry is where another test passes its values file; extra simulator options go in
  // the fourth. The version and type given here must come back in the info answer below.
  ASSERT_TRUE(sim.Start({kUsers, kInterface, "", {"--server-version", "9.8", "--type", "3"}}));
  OxaProcess cli;
  ASSERT_TRUE(cli.Start({OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(sim.Port()),
                         "--user", "alice", "interface"},
                        {{"OXA_PASSWORD", "wonderland"}}));
  EXPECT_EQ(cli.Wait(20000), 0);
  std::string got;
  for (const std::string& l : cli.Lines()) got += l + "\n";
  EXPECT_EQ(got, readFile(kInterface));

  std::vector<std::string> out;
  EXPECT_EQ(runCli(sim.Port(), "alice", "wonderland", {"info"}, &out), 0);
  // The second line, out[1], is counted here but its text isn't compared.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "version 9.8");
  EXPECT_EQ(out[2], "type 3");
  EXPECT_EQ(out[3], "product Oxa Simulator");
}

TEST(EndToEnd, CliFailuresGiveOneLineReasons) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface, "", {"--max-clients", "1"}}));
  OxaProcess holder;  // takes the only session
  ASSERT_TRUE(holder.Start({OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(sim.Port()),
                            "--user", "bob", "watch"},
                           {{"OXA_PASSWORD", "builder"}}));
  // Until bob is ready the single session is still free, and alice's correct login could succeed
  // instead of being turned away.
  ASSERT_GE(sim.WaitForLine("user=bob ready"), 0);
  // Takes a port that a simulator was just given and that has no listener once that object is
  // gone, so connecting to it should fail.
  uint16_t closedPort;
  {
    OxaSimProcess gone;
    ASSERT_TRUE(gone.Start({kUsers}));
    closedPort = gone.Port();
  }
  // Status 1 stands for a failed connection or login, 2 for a bad command line. The wrong password
  // and the disabled user still get their own answers while the only session is taken; just the
  // valid login reports the limit. 300 is refused because a byte ends at 255.
  struct Case {
    uint16_t port;
    const char* user;
    const char* password;
    std::vector<std::string> args;
    int status;
    std::string line;
  } cases[] = {
      {sim.Port(), "alice", "wrong", {"info"}, 1, "oxa-cli: authentication failed: Authentication failed!"},
      {sim.Port(), "carol", "locked", {"info"}, 1, "oxa-cli: authentication failed: User is temporary disabled"},
      {sim.Port(), "alice", "wonderland", {"info"}, 1, "oxa-cli: authentication failed: Max connections reach"},
      {closedPort,
       "alice",
       "wonderland",
       {"info"},
       1,
       "oxa-cli: can not connect to 127.0.0.1:" + std::to_string(closedPort)},
      {sim.Port(), "alice", "wonderland", {"set", "5", "--byte", "300"}, 2, "oxa-cli: bad byte: 300"},
      {sim.Port(),
       "alice",
       "wonderland",
       {"--password", "x", "info"},
       2,
       "oxa-cli: passwords are never taken from the command line; use --password-file or OXA_PASSWORD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> out;
    std::vector<std::string> args = c.args;
    EXPECT_EQ(runCli(c.port, c.user, c.password, args, &out), c.status);
    EXPECT_EQ(out, std::vector<std::string>{c.line});
  }
  // This watch was started without --count, so it has no number of changes after which it would
  // end.
  holder.Kill();
}

// A password file must be its owner's alone, as ssh wants of a key: one its
// group or others may read or change is refused, saying why and how to mend
// it; made private, the same file logs in.
TEST(EndToEnd, CliRefusesAPasswordFileOthersMayRead) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface}));
  char dir[] = "/tmp/oxa-cli-pw-XXXXXX";
  // mkdtemp writes the chosen name over the X's, which is why dir is a writable array and not a
  // pointer to a literal.
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/password";
  // The temporary stream is destroyed at the end of this statement, so the password is on disk
  // before the first run. The accepted cases also show that the trailing newline doesn't count as
  // part of the password.
  std::ofstream(file) << "wonderland\n";
  // The refused modes cover reading by group and others (0644), reading by the group alone (0640)
  // and writing by others alone (0602). Owner read-only (0400) is enough to log in.
  struct Case {
    mode_t mode;
    int status;
    std::string line;
  } cases[] = {
      {0644, 1,
       "oxa-cli: password file " + file +
           " is open to others (mode 0644): its group or others may read or change it; "
           "make it yours alone with chmod 600 " +
           file},
      {0640, 1,
       "oxa-cli: password file " + file +
           " is open to others (mode 0640): its group or others may read or change it; "
           "make it yours alone with chmod 600 " +
           file},
      {0602, 1,
       "oxa-cli: password file " + file +
           " is open to others (mode 0602): its group or others may read or change it; "
           "make it yours alone with chmod 600 " +
           file},
      {0600, 0, "product Oxa Simulator"},
      {0400, 0, "product Oxa Simulator"},
  };
  for (const Case& c : cases) {
    // The trace prints the mode in decimal: 0644 appears as 420.
    SCOPED_TRACE(c.mode);
    // chmod sets the mode exactly, whereas a mode given at creation would be cut down by the
    // umask.
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    std::vector<std::string> out;
    EXPECT_EQ(runCli(sim.Port(), "alice", "", {"--password-file", file, "info"}, &out), c.status);
    ASSERT_FALSE(out.empty());
    // A successful info prints several lines, so the expected one is searched for; a refusal must
    // be the whole output.
    if (c.status == 0)
      EXPECT_NE(std::find(out.begin(), out.end(), c.line), out.end());
    else
      EXPECT_EQ(out, std::vector<std::string>{c.line});
  }
  ::unlink(file.c_str());
  ::rmdir(dir);
}

// The simulator's control lines, seen through the client library.
TEST(EndToEnd, SimulatorControlsReachTheClient) {
  obrError::Level = 0;
  obrTimeLimits t;
  // The watchdog has to stay well above the simulator's 100 ms heartbeat: about four fit into 400
  // ms, so a healthy session survives, while a silent one is reported lost long before the 5 s
  // wait below runs out.
  t.watchdogMs = 400;
  t.frameMs = 300;
  obrTimeLimits::SetForTesting(t);
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface, "", {"--heartbeat-ms", "100"}}));
  // raw 0500 sends the bytes 05 00, command number 5 with its low byte first, which the client
  // reports as unknown. The last three controls must each show up as a loss.
  struct Case {
    const char* control;
    const char* event;
  } cases[] = {
      {"info 2 careful", "info 2 careful"},
      {"reload", "reload"},
      {"set 7 0A0B", "changed 7 0A0B"},
      {"raw 0500", "unknown"},
      {"shutdown", "terminated"},
      {"drop all", "lost"},
      {"stall all", "lost"},
      {"heartbeats off", "lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Several controls end the session, so each case logs in anew. The simulator itself carries
    // on, even after shutdown, since the next case connects to the same one.
    RecordingClient client;
    ASSERT_TRUE(client.Connect("alice", "wonderland", "127.0.0.1", sim.Port()));
    sim.Control(c.control);
    EXPECT_TRUE(client.WaitFor(c.event, 5000));
    client.Close();
    // Without this, a case added after "heartbeats off" would start on a silent server and lose
    // its session to the watchdog.
    sim.Control("heartbeats on");
    EXPECT_LE(client.Count("lost"), 1);
  }
  // The limits and the log level are shared by the whole process, so later tests would inherit the
  // short times set above.
  obrTimeLimits::ResetForTesting();
  obrError::Level = obrError::kLog;  // the default
}

TEST(EndToEnd, InitialValuesAndAWatchEndedByTheServer) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface, OXA_TEST_DATA_DIR "/net/values.txt"}));
  std::vector<std::string> out;
  EXPECT_EQ(runCli(sim.Port(), "alice", "wonderland", {"get", "300", "5"}, &out), 0);
  // 0000C841 is 0x41C80000 with its low byte first, the float 25.0.
  EXPECT_EQ(out, (std::vector<std::string>{"300 0000C841", "5 01"}));

  struct Case {
    const char* control;
    const char* reason;
  } cases[] = {{"drop all", "oxa-cli: connection lost"}, {"shutdown", "oxa-cli: server terminated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // The simulator's log keeps growing over both rounds. Starting the search at this mark stops
    // the second round from matching the first round's "user=bob ready".
    const size_t mark = sim.LineCount();
    OxaProcess watch;
    ASSERT_TRUE(watch.Start({OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(sim.Port()),
                             "--user", "bob", "watch"},
                            {{"OXA_PASSWORD", "builder"}}, true));
    ASSERT_GE(sim.WaitForLine("user=bob ready", 5000, mark), 0);
    sim.Control("set 5 02");
    // Seeing the change proves that the watch is receiving before the session is ended. In the
    // second round the value is already 02, and the change must be passed on all the same.
    ASSERT_GE(watch.WaitForLine("5 02"), 0);
    sim.Control(c.control);
    EXPECT_EQ(watch.Wait(10000), 1);
    EXPECT_EQ(watch.Lines().back(), c.reason);
  }
}

// A value given to an option may be a password typed in the wrong place: no
// refusal ever repeats it.
TEST(EndToEnd, CliRefusalsNeverContainTheValueGiven) {
  const std::string secret = "s3cretXYZ";
  // The secret appears as an option's value, joined or separate, as the name of an option, after a
  // misspelt option and as a bare word in place of the command.
  const std::vector<std::vector<std::string>> cases = {
      {"--password=" + secret, "info"}, {"--password", secret, "info"},  {"--user=" + secret, "info"},
      {"--" + secret, "info"},          {"--pasword=" + secret, "info"}, {secret},
      {"--timeout-ms", "1", secret},
  };
  for (const auto& args : cases) {
    std::vector<std::string> argv = {OxaSimProcess::ToolPath("oxa-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "");
    OxaProcess cli;
    ASSERT_TRUE(cli.Start(argv, {{"OXA_PASSWORD", "pw"}}, true));
    EXPECT_EQ(cli.Wait(20000), 2);
    // With no output at all, the loop below would check nothing and pass.
    ASSERT_FALSE(cli.Lines().empty());
    for (const std::string& l : cli.Lines()) EXPECT_EQ(l.find(secret), std::string::npos) << l;
  }
}

// The password from OXA_PASSWORD does not stay readable in the process's
// environment while the command runs.
TEST(EndToEnd, CliWipesThePasswordFromItsEnvironment) {
  OxaSimProcess sim;
  ASSERT_TRUE(sim.Start({kUsers, kInterface}));
  OxaProcess watch;
  ASSERT_TRUE(watch.Start({OxaSimProcess::ToolPath("oxa-cli"), "--server", "127.0.0.1:" + std::to_string(sim.Port()),
                           "--user", "alice", "watch"},
                          {{"OXA_PASSWORD", "wonderland"}}));
  // The login has used the password by now, so the environment is read after the point where the
  // client needed it.
  ASSERT_GE(sim.WaitForLine("user=alice ready", 10000), 0);
  // On Linux this file shows the memory that held the environment at start. Removing the variable
  // from the list isn't enough; its bytes have to be overwritten.
  const std::string environ = readFile("/proc/" + std::to_string(watch.Pid()) + "/environ");
  // An unreadable file also gives an empty string, in which the password would trivially not be
  // found.
  EXPECT_FALSE(environ.empty());
  EXPECT_EQ(environ.find("wonderland"), std::string::npos);
  watch.Kill();
}

// A simulator left running for hours is started with --quiet: it still echoes
// every change and logs its sessions, but not each frame a client sends.
TEST(EndToEnd, QuietSimulatorEchoesAChangeWithoutLoggingItsFrame) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool frameLines;
  } cases[] = {{"default", {}, true}, {"quiet", {"--quiet"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxaSimProcess sim;
    ASSERT_TRUE(sim.Start({kUsers, kInterface, "", c.args}));
    std::vector<std::string> out;
    EXPECT_EQ(runCli(sim.Port(), "alice", "wonderland", {"set", "5", "--byte", "1"}, &out), 0);
    EXPECT_EQ(out, std::vector<std::string>{"5 01"});
    // The server logs a frame before it reads the next control line, so every
    // line the change could make comes before this one.
    ASSERT_TRUE(sim.Control("clients"));
    const long mark = sim.WaitForLine("control clients");
    ASSERT_GE(mark, 0);
    const std::vector<std::string> lines = sim.Lines();
    const auto before = [&](const char* text) {
      for (long i = 0; i < mark; ++i)
        if (lines[static_cast<size_t>(i)].find(text) != std::string::npos) return true;
      return false;
    };
    // Expected in both cases: --quiet drops the lines about frames but keeps those about sessions.
    EXPECT_TRUE(before("user=alice ready"));
    EXPECT_EQ(before("cmd=8 parameter-change sid=5 value=01"), c.frameLines);
    EXPECT_EQ(before("frame "), c.frameLines);
  }
}
