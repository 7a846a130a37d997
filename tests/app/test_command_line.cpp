/*
 * Checks how an argument list turns into options, an outcome and an error text. Each test hands
 * its arguments to parse, which puts a program name in front and returns all three results in one
 * Parsed. The tests cover defaults and accepted values, requests that end the program without
 * running it, and mistakes that must be refused.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Parsed {
  HXCommandLineResult result;
  HXCommandLine options;
  std::string error;
};

Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "oxa-remote");
  Parsed p;
  p.result = hx_parse_command_line(static_cast<int>(args.size()), args.data(), &p.options, &p.error);
  return p;
}

}  // namespace

TEST(CommandLine, OptionsOverrideDefaults) {
  Parsed none = parse({});
  EXPECT_EQ(none.result, HXCommandLineResult::kRun);
  EXPECT_FALSE(none.options.demo);
  EXPECT_EQ(none.options.scale, 0.0f);
  EXPECT_EQ(none.options.width, 0);

  Parsed all = parse({"--demo", "--fullscreen", "--scale", "2", "--size=640x960", "--config-dir", "/tmp/x y",
                      "--keep-passwords-in-file"});
  ASSERT_EQ(all.result, HXCommandLineResult::kRun) << all.error;
  EXPECT_TRUE(all.options.demo);
  EXPECT_TRUE(all.options.fullscreen);
  EXPECT_TRUE(all.options.keepPasswordsInFile);
  EXPECT_FLOAT_EQ(all.options.scale, 2.0f);
  EXPECT_EQ(all.options.width, 640);
  EXPECT_EQ(all.options.height, 960);
  EXPECT_EQ(all.options.configDir, "/tmp/x y");

  // A percentage and a plain factor end up in the same unit: 150% is stored as 1.5.
  EXPECT_FLOAT_EQ(parse({"--scale=150%"}).options.scale, 1.5f);
  EXPECT_FLOAT_EQ(parse({"--scale", "1.25"}).options.scale, 1.25f);
}

TEST(CommandLine, HelpAndVersionExitWithoutRunning) {
  for (const char* arg : {"--help", "--version"}) {
    Parsed p = parse({"--demo", arg});
    EXPECT_EQ(p.result, HXCommandLineResult::kExitOk) << arg;
  }
  EXPECT_EQ(hx_usage_text("oxa-remote").rfind("Usage:", 0), 0u);
  EXPECT_NE(hx_version_text("oxa-remote").find(OXA_VERSION), std::string::npos);
}

TEST(CommandLine, MistakesGiveOneLine) {
  // Each row is a whole argument list with one mistake, such as a missing value, a number out of
  // range, a malformed size or a value given to a plain switch.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},      {"-x"},          {"operand"},       {"--scale"},       {"--scale", "zero"},
      {"--scale", "9"}, {"--scale=0.1"}, {"--size", "640"}, {"--size", "0x9"}, {"--size", "640x960x2"},
      {"--size=-5x10"}, {"--demo=yes"},  {"--config-dir="}, {"--", "more"},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c);
    EXPECT_EQ(p.result, HXCommandLineResult::kExitUsage) << c[0];
    EXPECT_FALSE(p.error.empty()) << c[0];
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}
