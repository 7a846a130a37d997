// Opening a web page: only plain web addresses are handed on, directly to the
// opener program (never through a shell), and its verdict is reported. A
// local page goes as the file:// URL of its absolute path, and only when it
// exists.
#include <gtest/gtest.h>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/PlatformBrowser.h"

namespace {

TEST(PlatformBrowserTest, OnlyPlainWebAddressesAreHandedOn) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/oxa", true},
      {"http://example.org", true},
      {"https://", false},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlatformIsWebAddress(c.url), c.ok) << c.url;
    if (!c.ok) {
      EXPECT_FALSE(PlatformOpenUrl(c.url, "true")) << c.url;
    }
  }
}

TEST(PlatformBrowserTest, ReportsWhatTheOpenerSaid) {
  EXPECT_TRUE(PlatformOpenUrl("https://example.org", "true"));
  EXPECT_FALSE(PlatformOpenUrl("https://example.org", "false"));
  EXPECT_FALSE(PlatformOpenUrl("https://example.org", "/no/such/opener"));
}

// Shell characters in the address reach the opener as one argument, untouched.
TEST(PlatformBrowserTest, AddressIsOneArgumentNotShellText) {
  const std::string out = std::string(OXA_BUILD_DIR) + "/browser-arg.txt";
  const std::string opener = std::string(OXA_BUILD_DIR) + "/fake-opener.sh";
  {
    std::ofstream f(opener);
    f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
  }
  ASSERT_EQ(std::system(("chmod +x '" + opener + "'").c_str()), 0);
  const std::string url = "https://example.org/?a=1;touch${IFS}/tmp/x&b=$(id)";
  ASSERT_TRUE(PlatformOpenUrl(url, opener.c_str()));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1|" + url);
}

// A local page: its absolute path, resolved and percent-encoded, as one
// argument; nothing runs for a file that is not there.
TEST(PlatformBrowserTest, ALocalPageGoesAsTheFileUrlOfItsAbsolutePath) {
  const std::string dir = std::string(OXA_BUILD_DIR) + "/browser page #1";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::ofstream(dir + "/index.html") << "<p>guide</p>";
  const std::string out = std::string(OXA_BUILD_DIR) + "/browser-file-arg.txt";
  const std::string opener = std::string(OXA_BUILD_DIR) + "/fake-file-opener.sh";
  {
    std::ofstream f(opener);
    f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
  }
  ASSERT_EQ(std::system(("chmod +x '" + opener + "'").c_str()), 0);
  std::remove(out.c_str());

  // Reached through "..": the URL names the file itself.
  ASSERT_TRUE(PlatformOpenFile(dir + "/../browser page #1/index.html", opener.c_str()));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  const std::string url = PlatformFileUrl(dir + "/index.html");
  EXPECT_EQ(got.str(), "1|" + url);
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_NE(url.find("/browser%20page%20%231/index.html"), std::string::npos) << url;

  for (const std::string& missing : {dir + "/none.html", dir, std::string()}) {
    EXPECT_EQ(PlatformFileUrl(missing), "") << missing;
    EXPECT_FALSE(PlatformOpenFile(missing, "true")) << missing;
  }
}

}  // namespace

// The program takes its ending signals on a thread of its own, with them
// blocked everywhere else; the browser it starts must not inherit that, or
// closing the desktop session could not end it.
TEST(PlatformBrowserTest, TheOpenerStartsWithNoSignalBlocked) {
  const std::string out = std::string(OXA_BUILD_DIR) + "/browser-sigblk.txt";
  const std::string opener = std::string(OXA_BUILD_DIR) + "/fake-sig-opener.sh";
  {
    std::ofstream f(opener);
    // Not a shell script: the shell unblocks every signal as it starts,
    // which would hide what an opener written in any other language gets.
    f << "#!/usr/bin/perl\nopen(my $s, '<', '/proc/self/status') or exit 1;\n"
      << "open(my $o, '>', '" << out << "') or exit 1;\n"
      << "while (<$s>) { print $o $_ if /^SigBlk:/ }\n";
  }
  ASSERT_EQ(std::system(("chmod +x '" + opener + "'").c_str()), 0);
  std::remove(out.c_str());
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &ending, &before), 0);
  const bool opened = PlatformOpenUrl("https://example.org", opener.c_str());
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_TRUE(opened);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "SigBlk:\t0000000000000000");
}
