// oxa-cli history prints what the program recorded, from the same file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "base/VTime.h"
#include "history/HistoryStore.h"
#include "model/HXInterface.h"
#include "support/TempFolder.h"

namespace {

// The status stays -1 when popen fails or the program does not exit normally, so it matches none
// of the exit codes expected below.
struct CliRun {
  int status = -1;
  std::string out;
};

// The shell splits args on spaces, and stderr is merged into out, so error messages can be checked
// the same way as normal output.
CliRun cli(const std::string& args) {
  CliRun r;
  const std::string cmd = std::string(OXA_BUILD_DIR) + "/bin/oxa-cli " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose returns a wait status, not the exit code: on Linux, exit code 2 arrives as 512 until
  // WEXITSTATUS unpacks it.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

int lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

TEST(CliHistory, PrintsTheRecordedSeriesOfOneHome) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  const int64_t now = VTime::WallClockUS() / 1000;
  {
    // The store lives only in this block, so it is destroyed before the first cli() run reads the
    // folder.
    history::Store store;
    std::string note;
    ASSERT_TRUE(store.Open(dir.Path("history.sqlite"), &note)) << note;
    std::vector<history::Change> batch;
    for (int i = 0; i < 12; ++i) {
      history::Change c;
      c.series.key = {"demo", 604, HXET_INFO};
      c.series.unit = "°C";
      // Times are in milliseconds: i = 0 lies 12 minutes back and i = 11 one minute back, all
      // inside the 13 minutes passed to WriteBatch.
      c.t = now - (12 - i) * 60000;
      c.value = 7.0 + i * 0.1;
      batch.push_back(c);
    }
    // Same sid and time under another server; if the filter let it through, the CSV would have 15
    // lines instead of 14.
    history::Change other = batch[0];
    other.series.key.server = "10.0.0.5";
    batch.push_back(other);
    history::Change text;
    text.series.key = {"demo", 604, HXET_INFO};
    text.t = now - 1000;
    text.isText = true;
    text.text = "sensor \"lost\", again";
    batch.push_back(text);
    ASSERT_GT(store.WriteBatch(batch, "demo", 0, now - 13 * 60000, now), 0);
  }
  const std::string base = "history --config-dir " + dir.Dir();
  CliRun csv = cli(base + " --server demo 604");
  ASSERT_EQ(csv.status, 0) << csv.out;
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "time,kind,value,min,max,count,unit");
  EXPECT_EQ(lines(csv.out), 1 + 12 + 1) << csv.out;
  EXPECT_NE(csv.out.find(",info,7.1,7.1,7.1,1,°C\n"), std::string::npos) << csv.out;
  // Inner quotes are doubled in CSV. The unit is empty because the text change never sets one.
  EXPECT_NE(csv.out.find(",info,\"sensor \"\"lost\"\", again\",,,1,\n"), std::string::npos) << csv.out;

  // The i = 7 sample sits right on the five-minute edge, so only a smaller count is checked, not
  // an exact one.
  CliRun shorter = cli(base + " --server demo 604 --since 5m");
  ASSERT_EQ(shorter.status, 0);
  EXPECT_LT(lines(shorter.out), lines(csv.out));

  CliRun json = cli(base + " --server demo --format json 604");
  ASSERT_EQ(json.status, 0) << json.out;
  // rfind with position 0 can match only at the start, making this a prefix check.
  EXPECT_EQ(json.out.rfind("{\"server\":\"demo\",\"sid\":604,\"series\":[{\"kind\":\"info\",\"unit\":\"°C\"", 0), 0u)
      << json.out;
  EXPECT_NE(json.out.find("\"text\":\"sensor \\\"lost\\\", again\""), std::string::npos);
  EXPECT_NE(json.out.find("\"seen\":[{\"from\":"), std::string::npos);

  // Status 2 goes with unusable arguments, 1 with a valid query that finds nothing.
  struct Bad {
    const char* args;
    int status;
    const char* says;
  } bad[] = {
      {" 604", 2, "needs --server"},
      {" --server demo", 2, "needs --server"},
      {" --server demo 604 --since soon", 2, "--since"},
      {" --server demo 604 --format xml", 2, "csv or json"},
      {" --server demo 605", 1, "nothing recorded"},
      {" --server 10.0.0.6 604", 1, "nothing recorded"},
  };
  for (const Bad& b : bad) {
    CliRun r = cli(base + b.args);
    EXPECT_EQ(r.status, b.status) << b.args << ": " << r.out;
    EXPECT_NE(r.out.find(b.says), std::string::npos) << b.args << ": " << r.out;
  }
  CliRun missing = cli("history --config-dir " + dir.Path("none") + " --server demo 604");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("none/history.sqlite"), std::string::npos) << missing.out;
}
