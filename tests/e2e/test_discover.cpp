// "discover OXA" on the welcome screen: the desktop's opener, found on the
// PATH, gets the file:// URL of the user guide shipped in the resource
// folder, and the program ends.
#include "e2e/E2EProgram.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/PlatformApp.h"

namespace {

using e2e::Program;
using e2e::WaitFor;

class Discover : public Program {
 protected:
  void TearDown() override {
    if (!path_.empty()) ::setenv("PATH", path_.c_str(), 1);
    Program::TearDown();
  }
  std::string path_;
};

std::string percentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST_F(Discover, HandsTheOpenerTheShippedGuide) {
  // A stand-in xdg-open first on the PATH records what it was given.
  const std::string bin = work_ + "bin/", got = work_ + "opened.txt";
  ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
  {
    std::ofstream f(bin + "xdg-open");
    f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << got << ".part' && mv '" << got << ".part' '" << got << "'\n";
  }
  ASSERT_EQ(::chmod((bin + "xdg-open").c_str(), 0700), 0);
  path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + path_).c_str(), 1);

  ASSERT_TRUE(hx_write_settings(work_ + kSettingsFileName, HXSettings()));  // the welcome window
  hx_open(&raster);
  HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
  ASSERT_NE(wlc, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wlc->GetButton(HXWWelcome::kDiscover) != nullptr; }));
  ClickWindow(e2e::Locked([&] { return wlc->GetButton(HXWWelcome::kDiscover); }));

  struct stat st;
  ASSERT_TRUE(WaitFor([&] { return ::stat(got.c_str(), &st) == 0; })) << "xdg-open was not run";
  std::ifstream in(got);
  std::stringstream text;
  text << in.rdbuf();
  const std::string arg = text.str();
  ASSERT_EQ(arg.rfind("1|file:///", 0), 0u) << arg;
  const std::string file = percentDecoded(arg.substr(std::string("1|file://").size()));
  EXPECT_EQ(file.size() > 17 ? file.substr(file.size() - 17) : file, "/guide/index.html");
  ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
  EXPECT_TRUE(S_ISREG(st.st_mode));
  std::ifstream page(file);
  std::stringstream html;
  html << page.rdbuf();
  EXPECT_NE(html.str().find("oxa-sim"), std::string::npos) << "the guide explains the simulated server";
  // Then the program ends.
  EXPECT_TRUE(WaitFor([] { return PlatformApp::TerminateRequested(); }));
}

}  // namespace
